#include "platform/oracle/emulator/catalog/DisabledConstraints.h"

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

namespace DisabledConstraints {

QString tableStatement()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS emu_disabled_constraints (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                          "CONSTRAINT_NAME VARCHAR2(128), DEFINITION LONG, PRIMARY KEY (OWNER, CONSTRAINT_NAME))");
}

void add(sqlite3 *db, const Entry &entry)
{
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_disabled_constraints VALUES (?, ?, ?, ?)"),
               {entry.owner, entry.table, entry.name, entry.definition});
}

bool contains(sqlite3 *db, const QString &owner, const QString &name)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_disabled_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                             {owner, name})
        .isValid();
}

std::optional<Entry> take(sqlite3 *db, const QString &owner, const QString &name)
{
    SqliteStatement row(db, QStringLiteral("SELECT TABLE_NAME, DEFINITION FROM emu_disabled_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"));
    row.bind(1, owner).bind(2, name);
    if (!row.next())
        return std::nullopt;
    Entry entry{owner, row.value(0).toString(), name, row.value(1).toString()};
    row.reset();
    execSqlite(db, QStringLiteral("DELETE FROM emu_disabled_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
    return entry;
}

QList<Entry> ofTable(sqlite3 *db, const QString &owner, const QString &table)
{
    QList<Entry> entries;
    SqliteStatement rows(db, QStringLiteral("SELECT CONSTRAINT_NAME, DEFINITION FROM emu_disabled_constraints WHERE OWNER = ? "
                                            "AND TABLE_NAME = ? ORDER BY rowid"));
    rows.bind(1, owner).bind(2, table);
    while (rows.next())
        entries.append({owner, table, rows.value(0).toString(), rows.value(1).toString()});
    return entries;
}

Entry fromClause(sqlite3 *db, const QString &owner, const QString &table, const QString &clause)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(clause));
    if (tokens.size() > 1 && tokens.first().isWord(QLatin1StringView("CONSTRAINT")))
        return {owner, table, tokens.at(1).name(), clause};
    const qint64 last = selectSqliteValue(db, QStringLiteral("SELECT MAX(CAST(SUBSTR(CONSTRAINT_NAME, 6) AS INTEGER)) FROM (SELECT "
                                                             "CONSTRAINT_NAME FROM emu_constraints UNION ALL SELECT CONSTRAINT_NAME "
                                                             "FROM emu_disabled_constraints) WHERE CONSTRAINT_NAME GLOB 'SYS_C[0-9]*'"))
                            .toLongLong();
    const QString name = QStringLiteral("SYS_C%1").arg(last + 1, 7, 10, QLatin1Char('0'));
    return {owner, table, name, QStringLiteral("CONSTRAINT %1 %2").arg(quotedIdentifier(name), clause)};
}

} // namespace DisabledConstraints
