// The direct-mode database string and the connect descriptor built from it.
#include "FuzzSupport.h"

#include "platform/oracle/net/DirectAddress.h"
#include "platform/oracle/net/NetConfigError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    DirectAddress address;
    try {
        address = DirectAddress::fromDatabaseString(fuzzText(data, size));
    } catch (const NetConfigError &) {
        return 0;
    }
    const DirectAddress again = DirectAddress::fromDatabaseString(address.databaseString());
    FUZZ_CHECK(again.host == address.host && again.port == address.port && again.name == address.name
               && again.sid == address.sid);
    QString descriptor;
    try {
        descriptor = address.connectDescriptor();
    } catch (const NetConfigError &) {
        return 0;
    }
    // No typed text adds to the descriptor: its parentheses stay balanced and it stays one descriptor.
    int depth = 0;
    for (qsizetype i = 0; i < descriptor.size(); ++i) {
        depth += descriptor[i] == u'(' ? 1 : descriptor[i] == u')' ? -1 : 0;
        FUZZ_CHECK(depth > 0 || i == descriptor.size() - 1);
    }
    FUZZ_CHECK(depth == 0);
    return 0;
}
