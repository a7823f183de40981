#include "core/utils/MyDictionary.h"

#include <algorithm>

std::pair<qsizetype, bool> TMyDictionary::find(const QString &KeyName) const
{
    const auto lessThan = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto position = std::lower_bound(FKeyList.cbegin(), FKeyList.cend(), KeyName, lessThan);
    const bool found = position != FKeyList.cend() && position->compare(KeyName, Qt::CaseInsensitive) == 0;
    return {position - FKeyList.cbegin(), found};
}

void TMyDictionary::Add(const QString &KeyName, const QString &AValue)
{
    const auto [index, found] = find(KeyName);
    if (found)
        return;
    FKeyList.insert(index, KeyName);
    FValuesList.insert(index, AValue);
}

bool TMyDictionary::TryGetValue(const QString &KeyName, QString &AValue) const
{
    const auto [index, found] = find(KeyName);
    if (found)
        AValue = FValuesList.at(index);
    return found;
}

void TMyDictionary::Clear()
{
    FKeyList.clear();
    FValuesList.clear();
}
