/*
 * Cuts words and spans out of one editor line and lays out templates for insertion. The three word
 * functions share a backward scan, runStart, and differ in the characters they accept and in
 * whether they also look right of the caret. Nothing here keeps state, so the calls can come in
 * any order.
 */
#include "codeassist/completion/CompletionText.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectTypeWj.h"

#include <QStringList>

static_assert(wjPercentSymbol == 129 && wjPercentSymbolAfterSQL == 130 && wjPercentSymbolAfterTableView == 131
                  && wjPercentSymbolAfterColumn == 132,
              "the completion codes after \"%\" are stored in the cache by number");

namespace {

// The start of the run of characters `belongs` accepts that ends at `column`.
template<class Belongs>
int runStart(const QString &line, int column, Belongs belongs)
{
    // Column 0 gives an empty run, since nothing lies left of the caret.
    int start = column;
    while (start > 0 && belongs(line.at(start - 1)))
        --start;
    return start;
}

} // namespace

QString CompletionWordBeforeCaret(const QString &line, int column)
{
    // A column equal to the line's length is valid: the caret then stands after the last
    // character.
    if (column < 0 || line.size() < column)
        return {};
    const int start = runStart(line, column, [](QChar c) { return IsIdentChar(c) || c == u'.' || c == u'@'; });
    return line.mid(start, column - start);
}

QString CompletionFilterPrefix(const QString &line, int column)
{
    if (column < 0 || line.size() < column)
        return {};
    const int start = runStart(line, column, IsIdentChar);
    return line.mid(start, column - start);
}

CompletionWordSpan CompletionReplacedWord(const QString &line, int column)
{
    if (column < 0 || line.size() < column)
        return {column, column};
    CompletionWordSpan span;
    span.start = runStart(line, column, IsIdentChar);
    span.end = column;
    // The span also grows to the right, so with the caret after "na" in "t.name" it covers "name",
    // from 2 to 6.
    while (span.end < line.size() && IsIdentChar(line.at(span.end)))
        ++span.end;
    return span;
}

int CompletionPercentCode(const QString &line)
{
    if (!line.endsWith(u'%'))
        return 0;
    if (line.trimmed().toLower() == u"sql%")
        return wjPercentSymbolAfterSQL;
    // Two dots, as in "a.b.c%", select the column code; "a.b%" gets the general one.
    if (line.count(u'.') >= 2)
        return wjPercentSymbolAfterColumn;
    return wjPercentSymbol;
}

FormattedTemplate GetFormatTemplate(const QString &templateText, int column, const QString &lineBreak)
{
    QString normalized = templateText;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = normalized.split(u'\n');
    const QString indent(std::max(column, 0), u' ');
    FormattedTemplate result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result.text += indent;
        result.text += lines.at(i) + lineBreak;
    }
    const QLatin1String marker("[#]");
    // The offset is taken before the markers go; it stays right because no marker lies before the
    // first.
    result.caretOffset = int(result.text.indexOf(marker));
    result.text.remove(marker);
    return result;
}
