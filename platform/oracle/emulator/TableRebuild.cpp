#include "platform/oracle/emulator/TableRebuild.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/SqlRewriter.h"
#include "platform/oracle/emulator/SqliteErrors.h"
#include "platform/oracle/emulator/SqliteStatement.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1StringView("\"\"")) + u'"';
}

void runChecked(sqlite3 *db, const QString &sql)
{
    RewrittenSql rewritten;
    rewritten.append(sql, 0);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw oracleErrorFromSqlite(db, rewritten);
}

} // namespace

TableRebuild::TableRebuild(sqlite3 *db, const QString &physicalName, const QString &createSql)
    : m_db(db)
    , m_table(physicalName)
    , m_createSql(createSql)
{
}

void TableRebuild::run()
{
    // Foreign keys cannot be switched off inside a transaction; DDL has committed before this.
    execSqlite(m_db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    const auto restoreKeys = qScopeGuard([this] { execSqlite(m_db, QStringLiteral("PRAGMA foreign_keys = ON")); });
    execSqlite(m_db, QStringLiteral("SAVEPOINT emu_rebuild"));
    try {
        QStringList indexes;
        SqliteStatement indexSql(m_db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? "
                                                      "AND sql IS NOT NULL"));
        indexSql.bind(1, m_table);
        while (indexSql.next())
            indexes.append(indexSql.value(0).toString());

        const QString temporaryName = m_table + QStringLiteral("$REBUILD");
        const QString quotedTable = quoted(m_table);
        QString createTemporary = m_createSql;
        const qsizetype at = createTemporary.indexOf(quotedTable);
        if (at < 0)
            throw OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [table rebuild]"));
        createTemporary.replace(at, quotedTable.size(), quoted(temporaryName));
        runChecked(m_db, createTemporary);
        copyRows(temporaryName);
        execSqlite(m_db, QStringLiteral("DROP TABLE %1").arg(quotedTable));
        // The legacy rename leaves views and other tables' references alone: they name the table by
        // the name it gets back.
        execSqlite(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
        execSqlite(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temporaryName), quotedTable));
        execSqlite(m_db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        for (const QString &index : std::as_const(indexes)) {
            // An index over a dropped column goes with the column.
            sqlite3_exec(m_db, index.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        if (selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM pragma_foreign_key_check(?)"), {m_table}).isValid())
            throw OracleError::fromCode(2298, QStringLiteral("cannot validate - parent keys not found"));
        execSqlite(m_db, QStringLiteral("RELEASE emu_rebuild"));
    } catch (...) {
        sqlite3_exec(m_db, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "ROLLBACK TO emu_rebuild", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE emu_rebuild", nullptr, nullptr, nullptr);
        throw;
    }
}

void TableRebuild::copyRows(const QString &temporaryName)
{
    if (m_columns.isEmpty())
        return;
    QStringList targets;
    QStringList sources;
    for (const Column &column : std::as_const(m_columns)) {
        targets.append(quoted(column.target));
        sources.append(column.source);
    }
    runChecked(m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(quoted(temporaryName), targets.join(QLatin1StringView(", ")), sources.join(QLatin1StringView(", ")),
                              quoted(m_table)));
}
