#pragma once

#include <QObject>
#include <QStringList>

class MemTable;

// The column rows of the last few table lists a bare word was completed in, so that typing on in
// one statement asks the dictionary once. The rows live in the data module's table (one list per
// ID_Cache_Spr); emptying that table, as every reset of the code-assistant cache does, forgets them.
class SimpleQueryCache : public QObject
{
    Q_OBJECT

public:
    static constexpr int kKeptLists = 4;

    // `rows`: MT_Cache_SimpleQuery (Name, Type, Comment, ImgInd, ID_Cache_Spr).
    explicit SimpleQueryCache(MemTable &rows, QObject *parent = nullptr);

    // Appends the rows kept for the table list `tables` to `target`; false when none are kept.
    bool appendRowsOf(const QString &tables, MemTable &target) const;
    // Keeps `source`'s rows (Name, Type, Comment, ImgInd) for `tables`, dropping the oldest list
    // when more than kKeptLists would be kept.
    void keep(const QString &tables, MemTable &source);

    // The kept table lists, newest first.
    const QStringList &Cache_SimpleQuery_s() const { return m_tables; }

private:
    int idOf(const QString &tables) const;
    void dropRowsOf(int id);

    MemTable &m_rows;
    QStringList m_tables;
    QList<int> m_ids; // parallel to m_tables
    int m_nextId = 1;
};
