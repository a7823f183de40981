#pragma once

#include "platform/editor/plsql/PlsqlToken.h"

#include <QString>
#include <QStringList>
#include <vector>

// The words the PL/SQL analysis knows, looked up without regard to case and without copying the
// token: the reserved and key words, the data type names and the words the block rules test.
class PlsqlWords
{
public:
    struct Info
    {
        bool reserved = false;
        bool dataType = false;
        BlockWord word = BlockWord::Other;
    };

    PlsqlWords(const QStringList &reservedWords, const QStringList &dataTypes);

    // Words beginning with "$$" (inquiry directives) count as reserved whether listed or not.
    Info lookup(QStringView word) const;

    int reservedWordCount() const { return m_reservedCount; }
    int dataTypeCount() const { return m_dataTypeCount; }

private:
    struct Entry
    {
        QString word; // lower case
        Info info;
    };

    Info &entry(const QString &word);
    void rehash();
    qsizetype slotOf(QStringView word) const;

    std::vector<Entry> m_entries;
    std::vector<int> m_slots; // open addressing into m_entries, -1 empty
    int m_reservedCount = 0;
    int m_dataTypeCount = 0;
};

// Reads a word list resource, one word a line; blank lines are skipped. Throws std::runtime_error
// naming the file when it cannot be read.
QStringList readWordList(const QString &fileName);
