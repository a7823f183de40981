#include "codeassist/text/WordAtPos.h"

#include "core/names/ObjectNames.h"

namespace {

// The character at a 1-based position; a null character outside the line.
QChar at(const QString &line, int position)
{
    return position >= 1 && position <= line.size() ? line[position - 1] : QChar();
}

bool isWordChar(QChar c)
{
    return !c.isNull() && (IsIdentChar(c) || c == u'@');
}

// Two name parts joined by one dot.
QString joined(const QString &a, const QString &b)
{
    if (!a.isEmpty() && !b.isEmpty() && !a.endsWith(u'.') && !b.startsWith(u'.'))
        return a + u'.' + b;
    return a + b;
}

} // namespace

QString GetTextAtPos(const QString &Line, int APos, int Len, int &Start, int &Stop)
{
    Len = std::min(Len, int(Line.size()));
    if (Len <= 0 || APos > Len || APos < 1)
        return {};
    int p = APos;
    if (at(Line, p) == u'(')
        ++p;
    else if (at(Line, p) == u')')
        --p;
    Start = Stop = p;
    if (at(Line, Start) == u'.') {
        --Start;
        --Stop;
    }
    if (at(Line, Start) == u'"') {
        if (at(Line, Start + 1) == u'.' && at(Line, Start - 1) != u' ') {
            --Start;
            --Stop;
        } else if (at(Line, Start - 1) == u'.' && at(Line, Start + 1) != u' ') {
            ++Start;
            ++Stop;
        }
    }
    if (Start < 1 || Stop > Len)
        return {};
    while (Stop < Len && isWordChar(at(Line, Stop + 1)) && at(Line, Stop) != u'"')
        ++Stop;
    while (Start > 1 && isWordChar(at(Line, Start - 1))) {
        if (Start != Stop && at(Line, Start) == u'"')
            break;
        --Start;
    }
    if (Stop < Start)
        return {};
    if (at(Line, Start) == u'"' && at(Line, Stop) != u'"') {
        const qsizetype quote = Line.indexOf(u'"', Stop);
        Stop = quote >= 0 && quote < Len ? int(quote) + 1 : Len;
    } else if (at(Line, Stop) == u'"' && at(Line, Start) != u'"') {
        const qsizetype quote = Start >= 2 ? Line.lastIndexOf(u'"', Start - 2) : -1;
        Start = quote >= 0 ? int(quote) + 1 : 1;
    }
    return Line.mid(Start - 1, Stop - Start + 1);
}

QString GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection)
{
    const int len = int(pLine.size());
    int start = 0;
    int stop = 0;
    QString result = GetTextAtPos(pLine, APos, len, start, stop);
    if (result.isEmpty())
        return {};
    if (result == u"\".\"") {
        int firstStart = start, firstStop = stop, secondStart = stop + 1, secondStop = stop + 1;
        const QString first = GetTextAtPos(pLine, start, len, firstStart, firstStop);
        const QString second = GetTextAtPos(pLine, stop + 1, len, secondStart, secondStop);
        result = joined(first, second);
        start = firstStart;
        stop = secondStop;
    }
    for (int round = 0; round < 5; ++round) {
        // A one-letter part at the line's start ("e.ename") counts too.
        if (start > 2 && at(pLine, start - 1) == u'.') {
            int wordStart = start - 1, wordStop = start - 1;
            const QString word = GetTextAtPos(pLine, start - 1, len, wordStart, wordStop);
            if (!word.isEmpty() && wordStart < start) {
                result = joined(word, result);
                start = wordStart;
            }
        }
        if (stop + 2 <= len && at(pLine, stop + 1) == u'.') {
            const int from = at(pLine, stop + 2) == u'"' ? stop + 3 : stop + 2;
            int wordStart = from, wordStop = from;
            const QString word = GetTextAtPos(pLine, from, len, wordStart, wordStop);
            if (!word.isEmpty() && wordStop > stop) {
                result = joined(result, word);
                stop = wordStop;
            }
        }
        if (ACanLikeCollection && stop + 2 < len && at(pLine, stop + 1) == u'(') {
            const qsizetype close = pLine.indexOf(u')', stop + 1);
            if (close >= 0) {
                result += pLine.mid(stop, close - stop + 1);
                break; // the index ends the name: "v(i).field" reads as "v(i)"
            }
        }
    }
    return result.trimmed();
}
