// The test-script file reader (.tst): a file that reads as complete writes back to the same content.
#include "FuzzSupport.h"

#include "core/files/ScriptFileFormat.h"
#include "core/text/StringLists.h"
#include "plsql/testwindow/TestScriptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    // Read as the test window reads a file.
    const QStringList lines = SplitLines(DecodeScriptFile(fuzzBytes(data, size), true).text);
    const TestScriptReadResult read = ReadTestScriptFileLines(lines);
    if (!read.isTestFile) {
        FUZZ_CHECK(read.content.script == lines);
        return 0;
    }
    FUZZ_CHECK(read.content.script.size() <= lines.size());
    if (!read.complete)
        return 0;
    const TestScriptReadResult again = ReadTestScriptFileLines(SplitLines(TestScriptFileText(read.content)));
    FUZZ_CHECK(again.isTestFile && again.complete);
    FUZZ_CHECK(again.content.script == read.content.script);
    FUZZ_CHECK(again.content.params.size() == read.content.params.size());
    FUZZ_CHECK(again.content.watches.size() == read.content.watches.size());
    return 0;
}
