#include "objects/find/HitLinesText.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int MaxDetailHeight = 480;

QString withoutTrailingBreak(QString text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

QStringList viewLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

int HitDetailHeight(int linesPerHit, int hits)
{
    return std::min(linesPerHit * hits * HitLineHeight, MaxDetailHeight) + 2;
}

QList<std::pair<int, int>> MergedLineRanges(QList<int> hits, int context)
{
    std::sort(hits.begin(), hits.end());
    QList<std::pair<int, int>> ranges;
    for (int hit : std::as_const(hits)) {
        const int first = std::max(hit - context, 1);
        const int last = hit + context;
        if (!ranges.isEmpty() && first <= ranges.last().second + 1)
            ranges.last().second = std::max(ranges.last().second, last);
        else
            ranges.append({first, last});
    }
    return ranges;
}

QString SourceLinesText(const QMap<int, QString> &lines, int first, int last)
{
    QString text;
    for (auto it = lines.lowerBound(first); it != lines.cend() && it.key() <= last; ++it)
        text += it.value();
    return withoutTrailingBreak(text);
}

QString ViewLinesText(const QString &text, int first, int last)
{
    const QStringList lines = viewLines(text);
    QString result;
    for (int number = std::max(first, 2); number <= last && number - 2 < lines.size(); ++number)
        result += lines.at(number - 2) + QStringLiteral("\r\n");
    return withoutTrailingBreak(result);
}

int ViewLastLine(const QString &text)
{
    return int(viewLines(text).size()) + 1;
}
