// tnsnames.ora. Its IFILEs are looked up beside a file that does not exist, so that only absolute names
// reach the file system, and those only as regular files within the read's limits.
#include "FuzzSupport.h"

#include "platform/oracle/net/TnsNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const TnsNames names = TnsNames::parse(fuzzText(data, size), QStringLiteral("/nonexistent-tesmora-fuzz/tnsnames.ora"));
    for (const QString &alias : names.aliases()) {
        FUZZ_CHECK(!alias.isEmpty());
        FUZZ_CHECK(names.descriptor(alias).has_value());
    }
    for (const TnsEntry &entry : names.entries())
        FUZZ_CHECK(!entry.aliases.isEmpty());
    return 0;
}
