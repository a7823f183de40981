#pragma once

#include "platform/oracle/emulator/database/TransactionUndoLog.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <utility>

struct sqlite3;

// The open transactions of the sessions whose work is not on the connection now. SQLite holds one
// transaction per connection, so the sessions take turns: the transaction of the session that runs
// is written into SQLite (resident), the others wait here as row images, and the file only ever
// holds committed rows, which is what the other sessions read. A parked transaction's rows are its
// row locks.
class ParkedTransactions : public RowLocks
{
public:
    // An open transaction taken off the connection: its changed rows as they stood at each savepoint,
    // then as it left them.
    struct Transaction
    {
        QString id;             // its local transaction id
        QStringList savepoints; // quoted names, oldest first
        QList<QList<TransactionUndoLog::RowImage>> layers;
        QList<std::pair<QByteArray, qint64>> inserted; // the rows it inserted, by table and rowid
        QList<std::pair<QByteArray, qint64>> locked;   // rows it locked without changing them
    };

    ParkedTransactions(sqlite3 *db, const TransactionUndoLog &undoLog);
    ParkedTransactions(const ParkedTransactions &) = delete;
    ParkedTransactions &operator=(const ParkedTransactions &) = delete;

    // Takes the connection's open transaction off it (rolled back there) and keeps it for `owner`.
    void park(int owner, const QString &id, const QStringList &savepoints);
    // Writes the transaction kept for `owner` into a new SQLite transaction, savepoints and all, and
    // returns it; nothing when none is kept. When its rows no longer fit (a unique key another session
    // committed since), it stays parked and the error is raised.
    std::optional<Transaction> resume(int owner);
    // Forgets the transaction kept for `owner`: its work is rolled back.
    void drop(int owner);
    bool contains(int owner) const { return m_transactions.contains(owner); }
    bool isEmpty() const override { return m_transactions.isEmpty(); }
    int lockHolder(const QByteArray &table, qint64 rowid) const override;
    // Whether a kept transaction changed or locked a row of `table` (TransactionUndoLog::tableKey).
    bool holdsRowsOf(const QByteArray &table) const;
    // The kept transactions' owners, and the id and tables (TransactionUndoLog::tableKey) of one.
    QList<int> owners() const { return m_transactions.keys(); }
    QString idOf(int owner) const { return m_transactions.value(owner).id; }
    QSet<QByteArray> tablesOf(int owner) const;

private:
    void moveTakenInserts(Transaction &parked) const;
    static void dropUnchangedRows(const QList<TransactionUndoLog::RowImage> &before,
                                  QList<QList<TransactionUndoLog::RowImage>> &layers);
    void indexLocks(int owner, const Transaction &parked);

    sqlite3 *m_db;
    const TransactionUndoLog &m_undoLog;
    QHash<int, Transaction> m_transactions;
    QHash<QByteArray, QHash<qint64, int>> m_locks; // owner by table, then rowid
};
