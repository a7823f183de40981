#include "platform/oracle/emulator/ddl/TableRebuild.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

bool op(const SqlTokens &tokens, int pos, const char *text)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView(text));
}

// The definition with every REFERENCES clause to `parent` taken out, with the words that go with it.
QString withoutReferencesTo(const QString &sql, const QString &parent)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    QList<QPair<int, int>> cuts; // source offsets
    for (int i = 0; i < tokens.size(); ++i) {
        if (!isWordAt(tokens, i, "REFERENCES") || i + 1 >= tokens.size() || tokens.at(i + 1).name().compare(parent, Qt::CaseInsensitive) != 0)
            continue;
        int first = i;
        bool tableLevel = false;
        if (op(tokens, first - 1, ")")) {
            // FOREIGN KEY (columns) REFERENCES ...
            int open = first - 1;
            while (open > 0 && !op(tokens, open, "("))
                --open;
            if (isWordAt(tokens, open - 1, "KEY") && isWordAt(tokens, open - 2, "FOREIGN")) {
                first = open - 2;
                tableLevel = true;
            }
        }
        if (isWordAt(tokens, first - 2, "CONSTRAINT"))
            first -= 2;
        int end = i + 2;
        int depth = 0;
        for (; end < tokens.size(); ++end) {
            depth += op(tokens, end, "(") ? 1 : (op(tokens, end, ")") ? -1 : 0);
            if (depth < 0 || (depth == 0 && op(tokens, end, ",")))
                break;
        }
        int from = tokens.at(first).offset;
        int to = end < tokens.size() ? tokens.at(end).offset : int(sql.size());
        if (tableLevel && op(tokens, first - 1, ",")) // the comma before a table constraint goes with it
            from = tokens.at(first - 1).offset;
        cuts.append({from, to});
    }
    QString result = sql;
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
        result.remove(it->first, it->second - it->first);
    return result;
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
        const QString quotedTable = quotedIdentifier(m_table);
        QString createTemporary = m_createSql;
        const qsizetype at = createTemporary.indexOf(quotedTable);
        if (at < 0)
            throw OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [table rebuild]"));
        createTemporary.replace(at, quotedTable.size(), quotedIdentifier(temporaryName));
        runChecked(m_db, createTemporary);
        copyRows(temporaryName);
        execSqlite(m_db, QStringLiteral("DROP TABLE %1").arg(quotedTable));
        // The legacy rename leaves views and other tables' references alone: they name the table by
        // the name it gets back.
        execSqlite(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
        execSqlite(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedIdentifier(temporaryName), quotedTable));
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
        targets.append(quotedIdentifier(column.target));
        sources.append(column.source);
    }
    runChecked(m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(quotedIdentifier(temporaryName), targets.join(QLatin1StringView(", ")), sources.join(QLatin1StringView(", ")),
                              quotedIdentifier(m_table)));
}

void TableRebuild::dropForeignKeysTo(sqlite3 *db, const QString &table, const QString &parent)
{
    const QString definition = selectSqliteValue(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                                                 {table})
                                   .toString();
    const SqlTokens tokens = significantTokens(tokenizeSql(definition));
    // CREATE TABLE name (...): the name is the third token.
    const qsizetype bodyAt = tokens.at(2).offset + tokens.at(2).text.size();
    TableRebuild rebuild(db, table, definition.left(tokens.at(2).offset) + quotedIdentifier(table) + withoutReferencesTo(definition.mid(bodyAt), parent));
    SqliteStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    columns.bind(1, table);
    while (columns.next()) {
        const QString column = columns.value(0).toString();
        rebuild.copy(column, quotedIdentifier(column));
    }
    rebuild.run();
}
