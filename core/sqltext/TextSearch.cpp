#include "core/sqltext/TextSearch.h"

#include "core/names/ObjectNames.h"

#include <algorithm>

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool isWordChar(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'$'; }

bool isReplaceBoundary(QChar c)
{
    static const QString boundaries = QStringLiteral("\t\n\r ()*+,-/<=>|");
    return boundaries.contains(c);
}

template<class Accept>
QString runAt(const QString &str, int AStartPos, qsizetype maxLength, Accept accept)
{
    const QString window = str.mid(std::max(AStartPos, 1) - 1, maxLength);
    qsizetype begin = 0;
    while (begin < window.size() && isBlank(window[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < window.size() && accept(window[end]))
        ++end;
    return window.mid(begin, end - begin);
}

} // namespace

QString PrepareFindTextForEscape(const QString &text_for_find)
{
    QString pattern;
    pattern.reserve(text_for_find.size());
    for (const QChar c : text_for_find) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString StrictReplaceForQuery(const QString &AText, const QString &AFromText, const QString &AToText)
{
    if (AFromText.isEmpty())
        return AText;
    QString text = AText;
    qsizetype from = 0;
    for (;;) {
        const qsizetype pos = text.indexOf(AFromText, from, Qt::CaseInsensitive);
        if (pos < 0 || pos >= text.size() - 1)
            return text;
        const qsizetype after = pos + AFromText.size();
        const bool startsWord = pos == 0 || isReplaceBoundary(text[pos - 1]);
        const bool endsWord = after >= text.size() || isReplaceBoundary(text[after]) || text[after] == u'!';
        if (startsWord && endsWord) {
            text.replace(pos, AFromText.size(), AToText);
            from = pos + AToText.size();
        } else {
            from = pos + 1;
        }
    }
}

bool ExistWordWithStartText(const QString &Source, const QString &SubStr)
{
    if (SubStr.isEmpty())
        return false;
    for (qsizetype pos = Source.indexOf(SubStr); pos >= 0; pos = Source.indexOf(SubStr, pos + 1))
        if (pos == 0 || !IsIdentChar(Source[pos - 1]))
            return true;
    return false;
}

int FindText(const QString &Source, const QString &SubStr, bool CaseSensitive, bool Wholeword, int StartFrom)
{
    const qsizetype sourceLength = Source.size();
    const qsizetype subLength = SubStr.size();
    const qsizetype start = std::max(StartFrom, 1);
    if (subLength == 0 || subLength > sourceLength || start > sourceLength - subLength + 1)
        return -1;
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype index = start - 1; index <= sourceLength - subLength; ++index) {
        if (QStringView(Source).mid(index, subLength).compare(SubStr, cs) != 0)
            continue;
        const qsizetype after = index + subLength;
        if (Wholeword && ((index > 0 && isWordChar(Source[index - 1])) || (after < sourceLength && isWordChar(Source[after]))))
            continue;
        return int(index + 1);
    }
    return -1;
}

int PosToLeft(const QString &SubStr, const QString &s, int Offset)
{
    if (SubStr.isEmpty())
        return 0;
    const qsizetype end = std::min<qsizetype>(Offset, s.size());
    const qsizetype lastStart = end - SubStr.size();
    if (lastStart < 0)
        return 0;
    return int(s.lastIndexOf(SubStr, lastStart) + 1);
}

int InStr(const QString &Str, const QString &SubStr, int StartPos, int n_count)
{
    int position = StartPos;
    for (int found = 0; found < n_count; ++found) {
        const qsizetype index = Str.indexOf(SubStr, std::max(position, 0));
        if (index < 0)
            return -1;
        position = int(index + 1);
    }
    return position;
}

QString GetWordEngAtWj(const QString &str, int AStartPos) { return runAt(str, AStartPos, 500, isAsciiLetter); }

QString GetVariableAtWj(const QString &str, int AStartPos)
{
    static const QString marks = QStringLiteral("_$#.:");
    return runAt(str, AStartPos, -1, [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || marks.contains(c); });
}
