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

    // A closed window's text, read as an entry of any version, is put together again and splits back.
    const ClosedWindowParts parts = SplitClosedWindowText(text);
    const ClosedWindowParts again = SplitClosedWindowText(ClosedWindowText(parts.specification, parts.body));
    FUZZ_CHECK(again.specification == parts.specification);
    FUZZ_CHECK(again.body == parts.body);

    // What the window does: its two tabs (the input cut at its first NUL, if any) put together and split.
    const qsizetype cut = text.indexOf(QChar(0));
    const QString specification = cut < 0 ? text : text.left(cut);
    const std::optional<QString> body = cut < 0 ? std::nullopt : std::optional(text.mid(cut + 1));
    const ClosedWindowParts restored = SplitClosedWindowText(ClosedWindowText(specification, body));
    FUZZ_CHECK(restored.specification == specification);
    FUZZ_CHECK(restored.body == body);
    return 0;
}
