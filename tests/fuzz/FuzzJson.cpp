// The JSON formatter of the value editor.
#include "FuzzSupport.h"

#include "core/json/FormatJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    QString formatted;
    if (!FormatJson(fuzzText(data, size), formatted) || formatted.isEmpty())
        return 0;
    // Formatted text is valid JSON that formats to itself.
    QString again;
    FUZZ_CHECK(FormatJson(formatted, again));
    FUZZ_CHECK(again == formatted);
    return 0;
}
