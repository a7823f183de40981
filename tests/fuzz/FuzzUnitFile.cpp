// Program-unit files: a unit file split into its tabs, a body file, and a closed window's text, which
// splits back into the same parts once it has been put together.
#include "FuzzSupport.h"

#include "plsql/procwindow/ProgramUnitFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QString text = fuzzText(data, size);
    const QString lineBreak = LineBreakOf(text);
    for (const TObjectTypeWj kind : {wjPackage, wjType, wjProcedure}) {
        const UnitFileParts parts = SplitUnitFile(text, kind, lineBreak);
        FUZZ_CHECK(parts.twoTabs || parts.body.isEmpty());
    }
    BodyFileText(text, lineBreak);

    const ClosedWindowParts parts = SplitClosedWindowText(text);
    const QString joined = ClosedWindowText(parts.specification, parts.body.value_or(QString()), parts.body.has_value(), lineBreak);
    const ClosedWindowParts again = SplitClosedWindowText(joined);
    FUZZ_CHECK(again.specification == parts.specification);
    FUZZ_CHECK(again.body == parts.body);
    return 0;
}
