#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class DataSet;
class MemTable;

// The code assistant's cache of dictionary answers: completion lists (the rows for one owner,
// object, member and kind), resolved words, and the signature lines of stored routines. The data
// module's tables hold the entries (layout in CacheTables.h); hash indexes beside them answer every
// lookup without a scan or a table filter, and follow each change made here and each reset of the
// tables (the data module empties them after a connect and after DDL). Nothing is looked up or
// stored while the preference "Use cache" is off. GUI thread only.
class CodeAssistCache : public QObject
{
    Q_OBJECT

public:
    // `index` holds one row per entry (MT_Cache_Spr), `rows` the rows of the lists (MT_Cache_Data).
    CodeAssistCache(MemTable &index, MemTable &rows, QObject *parent = nullptr);

    // The word as entries are keyed: trimmed, with bTrimRight cut before its last dot, without
    // leading and trailing dots, upper case outside double quotes.
    static QString GetSpecWordCodeAssistent(const QString &AWord, bool bTrimRight);

    // The ID of the completion list stored under the key; 0 when there is none.
    int CheckCodeAssistentDataInCache(const QString &UserName, const QString &ObjName, const QString &ProcName,
                                      int FieldCode) const;
    // Stores the Name, Type, Comment and ImgInd rows of SourceDataSet as the completion list of the
    // key. A stored list is replaced only when it went from empty to filled (or back) and has
    // outlived the expiry minutes; otherwise it stays as it is.
    void SaveCodeAssistentDataToCache(const QString &AWord, const QString &UserName, const QString &ObjName,
                                      const QString &ProcName, int FieldCode, DataSet &SourceDataSet);
    // Stores what a word resolved to, once per word and answer.
    void SaveCodeAssistentDataToCacheOnlyDescription(const QString &AWord, const QString &UserName,
                                                     const QString &ObjName, const QString &ProcName, int FieldCode);
    // What the cache knows of a word: a resolved word, or (without bTrimRight) an object named in
    // a cached list of its owner's objects (the connected user's for a word without a dot).
    bool CheckWordInCache(const QString &AWord, bool bTrimRight, QString &objOwner, QString &objName,
                          QString &objProcFunc, TObjectTypeWj &AObjectTypeWj) const;
    // The kind of an owner's object as an entry or a cached list of the owner tells it.
    TObjectTypeWj CheckObjByOwnInCache(const QString &objOwner, const QString &objName) const;

    // Signature lines of a routine, keyed by its name (parts separated by dots or line breaks).
    bool CheckWordInCacheSL(const QString &AWord) const;
    void SaveToCacheSL(const QString &AWord, const QStringList &sl);
    void LoadFromCacheSL(const QString &AWord, QStringList &sl) const;

    // Replaces the rows of `target` (a drop-down's list) with the cached completion list of the
    // key when it has rows; true when the list is cached, even empty.
    bool LoadCodeAssistentDataFromCache(const QString &UserName, const QString &ObjName, const QString &ProcName,
                                        int FieldCode, MemTable &target) const;
    // Appends the cached completion list of the key to `target`'s rows; false when it is not cached.
    bool AppendCodeAssistentDataFromCache(const QString &UserName, const QString &ObjName, const QString &ProcName,
                                          int FieldCode, MemTable &target) const;

    // Forgets a dropped object: the entries for it and the rows that name it as an object.
    void DeleteWordFromCache(const QString &AWord);

private:
    struct RowRange
    {
        int first = 0;
        int count = 0;
    };

    static bool isOn();
    // Names as stored (see `stored`); returns the new entry's ID.
    int appendEntry(const QString &word, const QString &userName, const QString &objName, const QString &procName,
                    int fieldCode, bool existRecords, bool onlyDescription);
    void appendRows(int id, DataSet &source);
    void rewriteEntry(int row, const QString &word, DataSet &source);
    // Drops the rows of the lists `ids` and, when it holds nothing else, the table's other rows
    // for which `dropRow` holds; keeps the order of the rest.
    void dropRows(const QList<int> &ids, const std::function<bool(int row)> &dropRow = {});
    int idAt(int indexRow) const;
    QString textAt(int indexRow, int column) const;
    // The first list row of one of the entries `indexRows` named `name` (any case); -1 when none.
    int firstRowNamed(const QList<int> &indexRows, const QString &name, bool onlyFilled) const;

    void reindex();
    void indexEntry(int row);
    void indexRows();
    // Name (upper case) -> first row of a list, made on the list's first look-up by name.
    const QHash<QString, int> &namesOf(int id) const;

    MemTable &m_index;
    MemTable &m_rows;
    bool m_writing = false; // resets of our own writes reindex once, at the end
    int m_nextId = 1;

    QHash<QString, int> m_lists;                   // list key -> index row
    QHash<QString, QList<int>> m_words;            // WordForSearch -> index rows in table order
    QHash<QString, int> m_ownerAndName;            // UserName and ObjName, upper case -> first index row
    QHash<QString, QList<int>> m_ownerEntries;     // UserName, upper case -> index rows
    QHash<int, int> m_rowOfId;                     // ID -> index row
    QHash<int, RowRange> m_rowsOfId;               // ID -> its list rows (a list's rows are contiguous)
    mutable QHash<int, QHash<QString, int>> m_namesOfList; // ID -> namesOf, dropped with every reindex
};
