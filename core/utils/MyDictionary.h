#pragma once

#include <QString>
#include <QStringList>

// Keys and values kept sorted by key without regard to case; the first value added for a key stays.
class TMyDictionary
{
public:
    void Add(const QString &KeyName, const QString &AValue);
    bool TryGetValue(const QString &KeyName, QString &AValue) const;
    int Count() const { return int(FKeyList.size()); }
    void Clear();

private:
    // Index of the key, or where it would be inserted, and whether it is there.
    std::pair<qsizetype, bool> find(const QString &KeyName) const;

    QStringList FKeyList;
    QStringList FValuesList;
};
