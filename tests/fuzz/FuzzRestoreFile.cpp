// The session-restore file's reader (the program's own small XML format).
#include "FuzzSupport.h"

#include "core/errors/Error.h"
#include "core/files/NativeXmlWj.h"
#include "core/files/TextFile.h"

namespace {

bool sameTree(const TXmlNodeWj &left, const TXmlNodeWj &right)
{
    if (left.Name() != right.Name() || left.Value() != right.Value() || left.NodeCount() != right.NodeCount())
        return false;
    for (int i = 0; i < left.NodeCount(); ++i) {
        if (!sameTree(*left.Nodes().at(size_t(i)), *right.Nodes().at(size_t(i))))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    TNativeXmlWj document;
    try {
        document.parse(DecodeTextFileBytes(fuzzBytes(data, size)));
    } catch (const Error &) {
        return 0; // a damaged file is refused
    }
    // What was read is written so that it reads back the same.
    TNativeXmlWj again;
    again.parse(DecodeTextFileBytes(document.toBytes()));
    FUZZ_CHECK(sameTree(document.Root(), again.Root()));
    return 0;
}
