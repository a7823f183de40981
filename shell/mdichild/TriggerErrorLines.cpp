#include "shell/mdichild/TriggerErrorLines.h"

#include "platform/oracle/sql/SqlLexer.h"

namespace {

int lineOf(QStringView text, qsizetype position)
{
    int line = 0;
    for (qsizetype i = 0; i < position; ++i) {
        // CR LF, LF and a lone CR each end one line.
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

} // namespace

int TriggerErrorLineOffset(const QString &triggerText)
{
    const QStringView text(triggerText);
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype skipped = SqlLexer::skipLiteralOrComment(text, position);
        if (skipped != position) {
            position = skipped;
            continue;
        }
        if (!SqlLexer::isIdentifierChar(text[position])) {
            ++position;
            continue;
        }
        const qsizetype end = SqlLexer::skipWord(text, position);
        const QStringView word = text.mid(position, end - position);
        if (position > 0
            && (word.compare(u"declare", Qt::CaseInsensitive) == 0 || word.compare(u"begin", Qt::CaseInsensitive) == 0))
            return lineOf(text, position);
        position = end;
    }
    return 0;
}
