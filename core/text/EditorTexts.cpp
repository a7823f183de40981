#include "core/text/EditorTexts.h"

#include "core/text/StringHelpers.h"

namespace {

constexpr qsizetype kStatusWidth = 41;

bool holdsCode(const QString &text)
{
    return !text.isEmpty() && !text.startsWith(QLatin1String("--"));
}

} // namespace

QString GetUsefulTextInfo(const EditorPosition &position)
{
    const int selected = position.selectedLines == 1 ? 0 : position.selectedLines;
    QString text = QStringLiteral("Ln : %1(%2)  Col : %3  Sel : %4 | %5")
                       .arg(position.caretLine)
                       .arg(position.lineCount)
                       .arg(position.caretColumn)
                       .arg(position.selectionLength)
                       .arg(selected);
    if (text.size() > kStatusWidth)
        text.replace(QLatin1String(" : "), QLatin1String(":"));
    if (text.size() > kStatusWidth)
        text.replace(QLatin1String("  "), QLatin1String(" "));
    if (text.size() > kStatusWidth)
        text.replace(QLatin1String(" | "), QLatin1String("|"));
    if (text.size() > kStatusWidth - 1 && selected == position.lineCount)
        text = text.left(text.indexOf(u'|') + 1) + QLatin1String("All");
    return text;
}

bool isCodeLineText(const QString &line)
{
    const QString text = trimmedLeft(line);
    if (!holdsCode(text))
        return false;
    const qsizetype open = text.indexOf(QLatin1String("/*"));
    if (open < 0)
        return true;
    const qsizetype close = text.indexOf(QLatin1String("*/"), open + 2);
    // An unclosed comment runs to the end of the line.
    const QString rest = close < 0 ? text.left(open) : text.left(open) + text.mid(close + 2);
    return holdsCode(trimmedLeft(rest));
}
