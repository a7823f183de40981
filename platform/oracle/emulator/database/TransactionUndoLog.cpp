#include "platform/oracle/emulator/database/TransactionUndoLog.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <cstring>
#include <sqlite3.h>

namespace {

QByteArray quoted(const char *name)
{
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

QStringList columnsOf(sqlite3 *db, const QByteArray &table)
{
    SqliteStatement statement(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QString::fromUtf8(table)));
    return statement.columnNames();
}

bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
        const int size = sqlite3_value_bytes(a);
        const void *other = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
        return size == sqlite3_value_bytes(b) && (size == 0 || std::memcmp(bytes, other, size_t(size)) == 0);
    }
    }
}

// Whether the update SQLite is about to make leaves the row's values as they are.
bool updateKeepsValues(sqlite3 *db)
{
    for (int i = 0; i < sqlite3_preupdate_count(db); ++i) {
        sqlite3_value *before = nullptr;
        sqlite3_value *after = nullptr;
        if (sqlite3_preupdate_old(db, i, &before) != SQLITE_OK || sqlite3_preupdate_new(db, i, &after) != SQLITE_OK
            || !sameValue(before, after))
            return false;
    }
    return true;
}

} // namespace

TransactionUndoLog::TransactionUndoLog(sqlite3 *db)
    : m_db(db)
{
    // SQLite calls these from its C frames: nothing may be thrown through them.
    sqlite3_preupdate_hook(
        db,
        [](void *log, sqlite3 *, int op, const char *database, const char *table, sqlite3_int64 oldRowid, sqlite3_int64 newRowid) {
            auto *undoLog = static_cast<TransactionUndoLog *>(log);
            // VACUUM INTO writes its copy's schema (views, triggers) through a database of its own,
            // which no transaction's undo concerns.
            if (std::strcmp(database, "main") != 0 && std::strcmp(database, "temp") != 0)
                return;
            try {
                // A new row locks nothing: a parked insert that got the same rowid moves on its return.
                if (op != SQLITE_INSERT)
                    undoLog->checkLock(database, table, oldRowid);
                undoLog->record(op, database, table, oldRowid, newRowid);
            } catch (...) {
                undoLog->m_incomplete = true;
            }
        },
        this);
    sqlite3_commit_hook(
        db,
        [](void *log) {
            static_cast<TransactionUndoLog *>(log)->clear();
            return 0;
        },
        this);
    sqlite3_rollback_hook(db, [](void *log) { static_cast<TransactionUndoLog *>(log)->clear(); }, this);
}

void TransactionUndoLog::clear() noexcept
{
    m_rows.clear();
    m_lockedRows.clear();
    m_incomplete = false;
}

TransactionUndoLog::~TransactionUndoLog()
{
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    sqlite3_commit_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
}

void TransactionUndoLog::record(int op, const char *database, const char *table, qint64 oldRowid, qint64 newRowid)
{
    if (sqlite3_get_autocommit(m_db))
        return; // a statement on its own commits at once
    QHash<qint64, std::optional<QList<QVariant>>> &rows = m_rows[quoted(database) + '.' + quoted(table)];
    if (op != SQLITE_INSERT && !rows.contains(oldRowid)) {
        QList<QVariant> values;
        for (int i = 0; i < sqlite3_preupdate_count(m_db); ++i) {
            sqlite3_value *value = nullptr;
            sqlite3_preupdate_old(m_db, i, &value);
            values.append(variantFromSqlite(value));
        }
        rows.insert(oldRowid, values);
    }
    if (op != SQLITE_DELETE && !rows.contains(newRowid))
        rows.insert(newRowid, std::nullopt);
    if (m_locking)
        m_lockingRows.append({quoted(database) + '.' + quoted(table), oldRowid});
    // An update that leaves the values as they were still locks the row: parking drops a row that
    // did not change (a statement undone to its savepoint), so it stays among the locked rows.
    else if (op == SQLITE_UPDATE && oldRowid == newRowid && updateKeepsValues(m_db))
        m_lockedRows.insert({quoted(database) + '.' + quoted(table), oldRowid});
}

void TransactionUndoLog::checkLock(const char *database, const char *table, qint64 rowid)
{
    if (m_rowLocks && m_lockConflict == 0 && !m_rowLocks->isEmpty())
        m_lockConflict = m_rowLocks->lockHolder(quoted(database) + '.' + quoted(table), rowid);
}

QByteArray TransactionUndoLog::tableKey(const QString &physicalTable)
{
    return quoted("main") + '.' + quoted(physicalTable.toUtf8().constData());
}

QString TransactionUndoLog::physicalTable(const QByteArray &key)
{
    // "main"."name", a quote in the name doubled
    const qsizetype dot = key.indexOf("\".\"");
    const QByteArray name = dot < 0 ? key : key.mid(dot + 3, key.size() - dot - 4);
    return QString::fromUtf8(QByteArray(name).replace("\"\"", "\""));
}

QSet<QByteArray> TransactionUndoLog::tables() const
{
    QSet<QByteArray> tables;
    for (auto table = m_rows.cbegin(); table != m_rows.cend(); ++table)
        tables.insert(table.key());
    for (const auto &[table, rowid] : m_lockedRows)
        tables.insert(table);
    return tables;
}

void TransactionUndoLog::beginLocking()
{
    m_locking = true;
    m_lockingRows.clear();
}

void TransactionUndoLog::endLocking(bool keep)
{
    m_locking = false;
    if (keep)
        relock(std::exchange(m_lockingRows, {}));
    m_lockingRows.clear();
}

void TransactionUndoLog::relock(const QList<std::pair<QByteArray, qint64>> &rows)
{
    for (const auto &row : rows)
        m_lockedRows.insert(row);
}

QList<TransactionUndoLog::RowImage> TransactionUndoLog::beforeImages() const
{
    if (m_incomplete)
        throw OracleError::fromCode(4030, QStringLiteral("out of process memory"));
    QList<RowImage> images;
    for (auto table = m_rows.cbegin(); table != m_rows.cend(); ++table) {
        for (auto row = table->cbegin(); row != table->cend(); ++row)
            images.append({table.key(), row.key(), row.value()});
    }
    return images;
}

QList<TransactionUndoLog::RowImage> TransactionUndoLog::currentImages(const QList<RowImage> &images) const
{
    QList<RowImage> current;
    for (const RowImage &image : images) {
        SqliteStatement row(m_db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(QString::fromUtf8(image.table)));
        row.bind(1, image.rowid);
        RowImage now{image.table, image.rowid, std::nullopt};
        if (row.next()) {
            QList<QVariant> values;
            for (int i = 0; i < row.columnCount(); ++i)
                values.append(row.value(i));
            now.values = values;
        }
        current.append(now);
    }
    return current;
}

void TransactionUndoLog::write(const QList<RowImage> &images) const
{
    const QList<RowImage> current = currentImages(images);
    for (int i = 0; i < images.size(); ++i) {
        const RowImage &image = images.at(i);
        const QString table = QString::fromUtf8(image.table);
        if (!image.values) {
            if (current.at(i).values)
                execSqlite(m_db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {image.rowid});
            continue;
        }
        const QStringList columns = columnsOf(m_db, image.table);
        QList<QVariant> values = *image.values;
        QStringList names;
        for (const QString &column : columns)
            names.append(u'"' + QString(column).replace(u'"', QLatin1StringView("\"\"")) + u'"');
        if (current.at(i).values) {
            values.append(image.rowid);
            execSqlite(m_db, QStringLiteral("UPDATE %1 SET (%2) = (%3) WHERE rowid = ?")
                                 .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                       values);
        } else {
            values.prepend(image.rowid);
            execSqlite(m_db, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (?%3)")
                                 .arg(table, names.join(u','), QStringLiteral(",?").repeated(names.size())),
                       values);
        }
    }
}
