#include "platform/oracle/emulator/ddl/CreateTable.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/catalog/DisabledConstraints.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/TableDefinition.h"
#include "platform/oracle/emulator/ddl/TablePartConverter.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// The index of the first top-level token that is `word`, -1 when none.
int topLevelWord(const SqlTokens &tokens, const char *word)
{
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        depth += tokens.at(i).isOperator(QLatin1StringView("(")) - tokens.at(i).isOperator(QLatin1StringView(")"));
        if (depth == 0 && tokens.at(i).isWord(QLatin1StringView(word)))
            return i;
    }
    return -1;
}

// The declared type of each column `query` gives, empty for an expression's.
QStringList declaredTypes(sqlite3 *db, const RewrittenSql &query)
{
    sqlite3_stmt *statement = prepareUserSql(db, query);
    QStringList types;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const char *type = sqlite3_column_decltype(statement, i);
        types.append(type ? QString::fromUtf8(type) : QString());
    }
    sqlite3_finalize(statement);
    return types;
}

// CREATE TABLE ... AS query. SQLite's own copy declares its columns by affinity only (NUM, TEXT); Oracle's
// keeps the type of a column copied as it stands (a DATE stays a DATE, converted as a DATE is). An empty
// copy first gives the columns and the types SQLite gives expressions; a column with a declared type is
// made again with it before the rows are copied.
void createCopy(sqlite3 *db, const QString &table, const RewrittenSql &rewritten, int queryOffset)
{
    RewrittenSql query;
    query.append(rewritten.text.mid(queryOffset), rewritten.originalOffset(queryOffset));
    const auto wrapped = [&query](const QString &before) {
        RewrittenSql sql;
        sql.append(before + QStringLiteral("SELECT * FROM ("), query.originalOffset(0));
        sql.append(query.text, query.originalOffset(0));
        sql.append(QStringLiteral(")"), query.originalOffset(0));
        return sql;
    };
    RewrittenSql empty = wrapped(QStringLiteral("CREATE TABLE %1 AS ").arg(quotedIdentifier(table)));
    empty.append(QStringLiteral(" LIMIT 0"), 0);
    runUserSql(db, empty);
    const QStringList declared = declaredTypes(db, query);
    if (std::any_of(declared.cbegin(), declared.cend(), [](const QString &type) { return !type.isEmpty(); })) {
        QStringList columns;
        SqliteStatement info(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
        info.bind(1, table);
        for (int i = 0; info.next(); ++i)
            columns.append(quotedIdentifier(info.value(0).toString()) + u' '
                           + (declared.value(i).isEmpty() ? info.value(1).toString() : declared.value(i)));
        execSqlite(db, QStringLiteral("DROP TABLE %1").arg(quotedIdentifier(table)));
        execSqlite(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(table), columns.join(QLatin1StringView(", "))));
    }
    runUserSql(db, wrapped(QStringLiteral("INSERT INTO %1 ").arg(quotedIdentifier(table))));
}

} // namespace

void createTable(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &name)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    if (CatalogObjects::nameUsed(db, name))
        throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"));
    // After the name: the column list, attributes or AS; after the list, attributes only.
    const int afterName = topLevelWord(tokens, "TABLE") + (tokens.value(topLevelWord(tokens, "TABLE") + 2).isOperator(QLatin1StringView(".")) ? 4 : 2);
    if (afterName < tokens.size() && tokens.at(afterName).kind == SqlToken::Operator && !tokens.at(afterName).isOperator(QLatin1StringView("(")))
        throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), tokens.at(afterName).offset);
    for (const SqlToken &token : tokens)
        if (token.isOperator(QLatin1StringView(";")))
            throw OracleError::fromCode(911, QStringLiteral("invalid character"), token.offset);
    const int of = topLevelWord(tokens, "OF");
    if (of >= 0 && of < topLevelWord(tokens, "TABLE") + 4)
        throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("object tables")), tokens.at(of).offset);
    const RewrittenSql rewritten = rewriteOracleSql(sql, database.rewriteContext(session.schema()));
    const QString head = QStringLiteral("CREATE TABLE %1 ").arg(quotedIdentifier(name.physical()));
    RewrittenSql result;
    QStringList disabledConstraints;
    if (!TableDefinition::hasPartList(rewritten.text)) {
        // CREATE TABLE name [attributes] AS SELECT ...
        const SqlTokens rewrittenTokens = significantTokens(tokenizeSql(rewritten.text));
        const int as = topLevelWord(rewrittenTokens, "AS");
        if (as < 0)
            throw OracleError::fromCode(906, QStringLiteral("missing left parenthesis"));
        createCopy(db, name.physical(), rewritten, rewrittenTokens.value(as + 1).offset);
    } else {
        TableDefinition definition(rewritten.text);
        definition.setHead(head);
        definition.setTail({});
        const TablePartConverter converter(session, name.owner, name.name);
        for (qsizetype i = 0; i < definition.parts().size();) {
            TableDefinition::Part &part = definition.parts()[i];
            for (const QString &clause : TablePartConverter::takeDisabledColumnConstraints(part.text))
                disabledConstraints.append(converter.convert(clause));
            const bool disabled = TablePartConverter::disables(part.text);
            part.text = converter.convert(part.text);
            if (!disabled) {
                ++i;
                continue;
            }
            disabledConstraints.append(part.text);
            definition.parts().removeAt(i);
        }
        definition.requireKeyColumns();
        result.append(definition.sql(), 0);
    }
    if (!result.text.isEmpty())
        runUserSql(db, result);
    for (const QString &clause : std::as_const(disabledConstraints))
        DisabledConstraints::add(db, DisabledConstraints::fromClause(db, name.owner, name.name, clause));
    const bool temporary = topLevelWord(tokens, "TEMPORARY") >= 0 && topLevelWord(tokens, "TEMPORARY") < topLevelWord(tokens, "TABLE");
    if (temporary) {
        CatalogObjects::save(db, name, QStringLiteral("TABLE"));
        execSqlite(db, QStringLiteral("UPDATE emu_objects SET TEMPORARY = 'Y' WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'TABLE'"),
                   {name.owner, name.name});
    }
}

void createIndex(EmulatorSession &session, const QString &sql, const SqlTokens &tokens)
{
    EmulatorDatabase &database = session.database();
    const int indexWord = topLevelWord(tokens, "INDEX");
    const QString unique = topLevelWord(tokens, "UNIQUE") >= 0 ? QStringLiteral("UNIQUE ") : QString();
    QString text = QStringLiteral("CREATE ") + unique + sql.mid(tokens.at(indexWord).offset);
    // The attributes after the column list: LOCAL, TABLESPACE, COMPRESS, NOLOGGING, ONLINE, ...
    const SqlTokens own = significantTokens(tokenizeSql(text));
    int depth = 0;
    for (const SqlToken &token : own) {
        if (token.isOperator(QLatin1StringView("(")))
            ++depth;
        else if (token.isOperator(QLatin1StringView(")")) && --depth == 0) {
            text = text.left(token.offset + 1);
            break;
        }
    }
    const RewrittenSql rewritten = rewriteOracleSql(text, database.rewriteContext(session.schema()));
    runUserSql(database.handle(), rewritten);
}
