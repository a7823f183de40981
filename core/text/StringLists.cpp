#include "core/text/StringLists.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"

#include <QUuid>

#include <algorithm>

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start).toString());
    return lines;
}

bool StringInArray(const QString &s, const QStringList &sArray) { return sArray.contains(s, Qt::CaseSensitive); }

bool StringInArrayUpperCase(const QString &s, const QStringList &sArray)
{
    return sArray.contains(s, Qt::CaseInsensitive);
}

int StringInArrayPos(const QString &s, const QStringList &sArray) { return int(sArray.indexOf(s)); }

int FindInStringList(const QString &AValue, const QStringList &sl, bool bDeleteKavichki)
{
    const auto comparable = [bDeleteKavichki](const QString &text) {
        return bDeleteKavichki ? DeleteKavichki(text) : text;
    };
    const QString value = comparable(AValue);
    const auto found = std::find_if(sl.cbegin(), sl.cend(), [&](const QString &line) { return comparable(line) == value; });
    return found == sl.cend() ? -1 : int(found - sl.cbegin());
}

void RemoveDuplicatesStringList(QStringList &StringList, Qt::CaseSensitivity cs)
{
    StringList.sort(cs);
    const auto equal = [cs](const QString &a, const QString &b) { return a.compare(b, cs) == 0; };
    StringList.erase(std::unique(StringList.begin(), StringList.end(), equal), StringList.end());
}

void TrimRightStringList(QStringList &sl)
{
    for (QString &line : sl) {
        qsizetype n = line.size();
        while (n > 0 && line[n - 1] == u' ')
            --n;
        line.truncate(n);
    }
}

void GetMinMaxIntValFromStringList(QStringList &sl, int &iMin, int &iMax)
{
    if (sl.isEmpty())
        return;
    QList<int> values;
    for (const QString &line : sl) {
        bool ok = false;
        values << line.trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value").arg(line));
    }
    const auto [minimum, maximum] = std::minmax_element(values.cbegin(), values.cend());
    iMin = *minimum;
    iMax = *maximum;
    if (iMin != 0)
        return;
    for (qsizetype i = 0; i < sl.size(); ++i)
        sl[i] = QString::number(values[i] + 1);
    iMin = 1;
    ++iMax;
}

QString GetNewGUID() { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); }

QString GetNewGUID_OnlySymbol() { return GetNewGUID(); }
