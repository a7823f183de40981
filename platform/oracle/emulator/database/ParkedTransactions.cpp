#include "platform/oracle/emulator/database/ParkedTransactions.h"

#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>

ParkedTransactions::ParkedTransactions(sqlite3 *db, const TransactionUndoLog &undoLog)
    : m_db(db)
    , m_undoLog(undoLog)
{
}

void ParkedTransactions::park(int owner, const QString &id, const QStringList &savepoints)
{
    const QList<TransactionUndoLog::RowImage> before = m_undoLog.beforeImages();
    Transaction parked{id, savepoints, {m_undoLog.currentImages(before)}, {}, m_undoLog.lockedRows()};
    // Back through the savepoints, newest first, to read the rows as each found them.
    for (auto savepoint = savepoints.crbegin(); savepoint != savepoints.crend(); ++savepoint) {
        execSqlite(m_db, QStringLiteral("ROLLBACK TO ") + *savepoint);
        execSqlite(m_db, QStringLiteral("RELEASE ") + *savepoint);
        parked.layers.prepend(m_undoLog.currentImages(before));
    }
    execSqlite(m_db, QStringLiteral("ROLLBACK"));
    dropUnchangedRows(before, parked.layers);
    for (const TransactionUndoLog::RowImage &row : parked.layers.constLast()) {
        if (std::any_of(before.cbegin(), before.cend(), [&](const TransactionUndoLog::RowImage &was) {
                return !was.values && was.rowid == row.rowid && was.table == row.table;
            }))
            parked.inserted.append({row.table, row.rowid});
    }
    indexLocks(owner, parked);
    m_transactions.insert(owner, std::move(parked));
}

std::optional<ParkedTransactions::Transaction> ParkedTransactions::resume(int owner)
{
    const auto found = m_transactions.constFind(owner);
    if (found == m_transactions.cend())
        return std::nullopt;
    Transaction parked = *found;
    drop(owner);
    execSqlite(m_db, QStringLiteral("BEGIN"));
    try {
        moveTakenInserts(parked);
        // Rows of parents and children come back one at a time.
        execSqlite(m_db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (qsizetype i = 0; i < parked.layers.size(); ++i) {
            m_undoLog.write(parked.layers.at(i));
            if (i < parked.savepoints.size())
                execSqlite(m_db, QStringLiteral("SAVEPOINT ") + parked.savepoints.at(i));
        }
    } catch (...) {
        // Rows another session committed meanwhile may clash (a unique key both inserted): the work
        // stays parked, for the session to roll back. SQLite may have rolled back already.
        if (!sqlite3_get_autocommit(m_db))
            execSqlite(m_db, QStringLiteral("ROLLBACK"));
        indexLocks(owner, parked);
        m_transactions.insert(owner, parked);
        throw;
    }
    return parked;
}

void ParkedTransactions::drop(int owner)
{
    if (!m_transactions.remove(owner))
        return;
    for (auto table = m_locks.begin(); table != m_locks.end();) {
        table->removeIf([owner](const auto &lock) { return lock.value() == owner; });
        table = table->isEmpty() ? m_locks.erase(table) : std::next(table);
    }
}

bool ParkedTransactions::holdsRowsOf(const QByteArray &table) const
{
    return m_locks.contains(table);
}

QSet<QByteArray> ParkedTransactions::tablesOf(int owner) const
{
    QSet<QByteArray> tables;
    for (auto table = m_locks.cbegin(); table != m_locks.cend(); ++table) {
        if (std::any_of(table->cbegin(), table->cend(), [owner](int holder) { return holder == owner; }))
            tables.insert(table.key());
    }
    return tables;
}

int ParkedTransactions::lockHolder(const QByteArray &table, qint64 rowid) const
{
    const auto rows = m_locks.constFind(table);
    return rows == m_locks.cend() ? 0 : rows->value(rowid);
}

void ParkedTransactions::moveTakenInserts(Transaction &parked) const
{
    // Another session's insert may have taken the rowid of a row this transaction inserted.
    QList<TransactionUndoLog::RowImage> &last = parked.layers.last();
    for (qsizetype row = 0; row < last.size(); ++row) {
        const TransactionUndoLog::RowImage &image = last.at(row);
        if (!parked.inserted.contains(std::pair(image.table, image.rowid)))
            continue;
        const QString table = QString::fromUtf8(image.table);
        if (!selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(table), {image.rowid}).isValid())
            continue;
        const qint64 free = selectSqliteValue(m_db, QStringLiteral("SELECT max(rowid) + 1 FROM %1").arg(table)).toLongLong();
        for (QList<TransactionUndoLog::RowImage> &layer : parked.layers)
            layer[row].rowid = free;
    }
}

void ParkedTransactions::dropUnchangedRows(const QList<TransactionUndoLog::RowImage> &before,
                                           QList<QList<TransactionUndoLog::RowImage>> &layers)
{
    // A statement undone to its savepoint leaves its rows in the undo log as they were: they are
    // neither work to keep nor locked.
    for (qsizetype row = before.size() - 1; row >= 0; --row) {
        const bool changed = std::any_of(layers.cbegin(), layers.cend(), [&](const QList<TransactionUndoLog::RowImage> &layer) {
            return layer.at(row).values != before.at(row).values;
        });
        if (!changed) {
            for (QList<TransactionUndoLog::RowImage> &layer : layers)
                layer.removeAt(row);
        }
    }
}

void ParkedTransactions::indexLocks(int owner, const Transaction &parked)
{
    for (const TransactionUndoLog::RowImage &row : parked.layers.constLast())
        m_locks[row.table].insert(row.rowid, owner);
    for (const auto &[table, rowid] : parked.locked)
        m_locks[table].insert(rowid, owner);
}
