// The statement splitter of scripts and of the SQL window.
#include "FuzzSupport.h"

#include "platform/oracle/script/ScriptSplitter.h"

namespace {

// Lines end at LF, CR LF or a lone CR.
int linesBefore(const QString &text, qsizetype offset)
{
    int lines = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        const QChar c = text[i];
        lines += c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QString script = fuzzText(data, size);
    qsizetype previousEnd = 0;
    int previousLine = 0;
    for (const ScriptStatement &statement : ScriptSplitter::split(script)) {
        // Statements lie inside the script, in order, without overlapping.
        FUZZ_CHECK(statement.startOffset >= previousEnd);
        FUZZ_CHECK(statement.startOffset < statement.endOffset);
        FUZZ_CHECK(statement.endOffset <= script.size());
        FUZZ_CHECK(statement.startLine >= previousLine);
        FUZZ_CHECK(statement.startLine <= statement.endLine);
        FUZZ_CHECK(statement.startLine == linesBefore(script, statement.startOffset));
        // The last line is counted back from the terminator over the white space before it.
        FUZZ_CHECK(statement.endLine == linesBefore(script, statement.endOffset - 1));
        previousEnd = statement.endOffset;
        previousLine = statement.endLine;
    }
    return 0;
}
