#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QVariant>
#include <optional>
#include <utility>

struct sqlite3;

// The rows other open transactions changed, locked against changes of the one on the connection.
class RowLocks
{
public:
    virtual ~RowLocks() = default;
    virtual bool isEmpty() const = 0;
    // The owner of the transaction that locked row `rowid` of `table` ("schema"."name" as SQLite
    // names it); 0 when none did.
    virtual int lockHolder(const QByteArray &table, qint64 rowid) const = 0;
};

// The rows the open transaction changed, each with its values from before the transaction (none
// for a row it inserted): what lets an autonomous transaction set the transaction's work aside and
// bring it back. Kept by SQLite's pre-update hook; emptied whenever a transaction ends.
class TransactionUndoLog
{
public:
    struct RowImage
    {
        QByteArray table; // "schema"."name" as SQLite names it
        qint64 rowid = 0;
        std::optional<QList<QVariant>> values; // none: the row does not exist
    };

    explicit TransactionUndoLog(sqlite3 *db);
    ~TransactionUndoLog();
    TransactionUndoLog(const TransactionUndoLog &) = delete;
    TransactionUndoLog &operator=(const TransactionUndoLog &) = delete;

    bool isEmpty() const { return m_rows.isEmpty() && !m_incomplete; }
    // The changed rows as they were before the transaction; ORA-04030 when memory ran out while
    // they were recorded.
    QList<RowImage> beforeImages() const;
    // The rows of `images` as they are now.
    QList<RowImage> currentImages(const QList<RowImage> &images) const;
    // Gives the rows of `images` their values, inserting, updating or deleting each.
    void write(const QList<RowImage> &images) const;

    // The row locks of the other open transactions, which changes are checked against.
    void setRowLocks(const RowLocks *locks) { m_rowLocks = locks; }
    // The holder of the first locked row a change reached since the last call; 0 when none did.
    int takeLockConflict() { return std::exchange(m_lockConflict, 0); }
    int lockConflict() const { return m_lockConflict; }

    // Rows the transaction locked without changing them (SELECT ... FOR UPDATE, LOCK TABLE): the rows
    // touched between beginLocking() and endLocking(true); kept until the transaction ends.
    void beginLocking();
    void endLocking(bool keep);
    QList<std::pair<QByteArray, qint64>> lockedRows() const { return m_lockedRows.values(); }
    // Locks the rows again: a transaction put back on the connection.
    void relock(const QList<std::pair<QByteArray, qint64>> &rows);
    // The tables (by key) whose rows the transaction changed or locked.
    QSet<QByteArray> tables() const;
    // A table's key in the log and the locks ("schema"."name"), from its SQLite name, and back.
    static QByteArray tableKey(const QString &physicalTable);
    static QString physicalTable(const QByteArray &key);

private:
    void record(int op, const char *database, const char *table, qint64 oldRowid, qint64 newRowid);
    void checkLock(const char *database, const char *table, qint64 rowid);
    void clear() noexcept;

    sqlite3 *m_db;
    QHash<QByteArray, QHash<qint64, std::optional<QList<QVariant>>>> m_rows; // by table, then rowid
    bool m_incomplete = false;
    const RowLocks *m_rowLocks = nullptr;
    int m_lockConflict = 0;
    bool m_locking = false;
    QList<std::pair<QByteArray, qint64>> m_lockingRows;
    QSet<std::pair<QByteArray, qint64>> m_lockedRows;
};
