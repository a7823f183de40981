#include "platform/oracle/emulator/ddl/ViewCompiler.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/catalog/UserTemporaryViews.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DependencyRecorder.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// Whether the user can read the view (SQLite compiles it, and it reads no table kept from him); its
// error when not.
std::optional<OracleError> readError(sqlite3 *db, const QString &physical)
{
    RewrittenSql probe;
    probe.append(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(physical)), 0);
    try {
        sqlite3_finalize(prepareUserSql(db, probe));
    } catch (const OracleError &error) {
        return OracleError(error.code(), error.message(), -1);
    }
    return std::nullopt;
}

} // namespace

ViewCompiler::ViewCompiler(EmulatorSession &session)
    : m_session(session)
{
    ensureTable();
}

void ViewCompiler::ensureTable()
{
    // The definition as written, column list included, to compile an invalid view again.
    execSqlite(m_session.database().handle(),
               QStringLiteral("CREATE TABLE IF NOT EXISTS emu_view_definitions (OWNER VARCHAR2(128), VIEW_NAME VARCHAR2(128), "
                              "DEFINITION LONG, PRIMARY KEY (OWNER, VIEW_NAME))"));
}

void ViewCompiler::create(const QString &sql, const SqlTokens &tokens, const StatementKind &kind, const QualifiedName &name)
{
    sqlite3 *db = m_session.database().handle();
    const int typeIndex = kind.nameIndex - 1;
    bool force = false;
    for (int i = 1; i < typeIndex; ++i)
        force = force || tokens.at(i).isWord(QLatin1StringView("FORCE"));
    // The query: from after the top-level AS up to WITH READ ONLY / WITH CHECK OPTION.
    int as = -1;
    int withClause = -1;
    int depth = 0;
    for (int i = kind.nameIndex; i < tokens.size(); ++i) {
        depth += tokens.at(i).isOperator(QLatin1StringView("(")) - tokens.at(i).isOperator(QLatin1StringView(")"));
        if (depth != 0)
            continue;
        if (as < 0 && tokens.at(i).isWord(QLatin1StringView("AS")))
            as = i;
        else if (as >= 0 && tokens.at(i).isWord(QLatin1StringView("WITH")) && i + 1 < tokens.size()
                 && (tokens.at(i + 1).isWord(QLatin1StringView("READ")) || tokens.at(i + 1).isWord(QLatin1StringView("CHECK"))))
            withClause = i;
    }
    if (as < 0 || as + 1 >= tokens.size())
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), as < 0 ? -1 : tokens.at(as).offset);
    const int queryEnd = withClause >= 0 ? tokens.at(withClause).offset : int(sql.size());
    const QString query = sql.mid(tokens.at(as + 1).offset, queryEnd - tokens.at(as + 1).offset).trimmed();
    const int nameEnd = kind.nameIndex + (kind.nameIndex + 1 < tokens.size() && tokens.at(kind.nameIndex + 1).isOperator(QLatin1StringView(".")) ? 3 : 1);
    const QString columns = sql.mid(tokens.at(nameEnd).offset, tokens.at(as).offset - tokens.at(nameEnd).offset).trimmed();

    const bool isView = CatalogObjects::exists(db, name, QStringLiteral("VIEW"));
    if ((isView && !kind.orReplace) || (!isView && CatalogObjects::nameUsed(db, name)))
        throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(kind.nameIndex).offset);
    execSqlite(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quotedIdentifier(name.physical())));

    const QString definition = QStringLiteral("CREATE VIEW %1.%2 %3 AS %4").arg(quotedIdentifier(name.owner), quotedIdentifier(name.name), columns, query);
    if (const std::optional<OracleError> error = compile(name, definition)) {
        if (!force) {
            const int prefix = int(definition.size() - query.size());
            const int offset = error->offset() >= prefix ? tokens.at(as + 1).offset + error->offset() - prefix : -1;
            throw OracleError(error->code(), error->message(), offset);
        }
        markInvalid(name, *error);
        m_session.warnOfCompilationErrors();
    } else {
        markValid(name);
    }
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_views VALUES (?, ?, ?)"), {name.owner, name.name, query});
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_view_definitions VALUES (?, ?, ?)"), {name.owner, name.name, definition});
    recordDependencies(m_session, name, QStringLiteral("VIEW"), query);
}

std::optional<OracleError> ViewCompiler::compile(const QualifiedName &name, const QString &definition)
{
    sqlite3 *db = m_session.database().handle();
    UserTemporaryViews::forget(db, name.physical());
    QString statement;
    const std::optional<OracleError> error = compileAs(name, definition, false, statement);
    // Only a temporary view may read a temporary one: the dictionary's views, DUAL.
    if (error && !compileAs(name, definition, true, statement)) {
        UserTemporaryViews::save(db, name.physical(), statement);
        return std::nullopt;
    }
    return error;
}

std::optional<OracleError> ViewCompiler::compileAs(const QualifiedName &name, const QString &definition, bool temporary, QString &statement)
{
    EmulatorDatabase &database = m_session.database();
    sqlite3 *db = database.handle();
    try {
        RewrittenSql sql = rewriteOracleSql(definition, database.rewriteContext(name.owner));
        const QLatin1StringView create("CREATE VIEW ");
        if (temporary && !sql.text.startsWith(create, Qt::CaseInsensitive))
            return OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
        if (temporary)
            sql.text.insert(create.size() - 5, QStringLiteral("TEMP "));
        runUserSql(db, sql);
        statement = sql.text;
    } catch (const OracleError &error) {
        return error;
    }
    if (std::optional<OracleError> error = readError(db, name.physical())) {
        execSqlite(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quotedIdentifier(name.physical())));
        return error;
    }
    return std::nullopt;
}

void ViewCompiler::markInvalid(const QualifiedName &name, const OracleError &error)
{
    sqlite3 *db = m_session.database().handle();
    UserTemporaryViews::forget(db, name.physical());
    CatalogObjects::save(db, name, QStringLiteral("VIEW"), QStringLiteral("INVALID"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_errors WHERE OWNER = ? AND NAME = ? AND TYPE = 'VIEW'"), {name.owner, name.name});
    execSqlite(db, QStringLiteral("INSERT INTO emu_errors VALUES (?, ?, 'VIEW', 1, 0, 0, ?, 'ERROR', ?)"),
               {name.owner, name.name, error.message(), error.code()});
}

void ViewCompiler::markValid(const QualifiedName &name)
{
    sqlite3 *db = m_session.database().handle();
    CatalogObjects::save(db, name, QStringLiteral("VIEW"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_errors WHERE OWNER = ? AND NAME = ? AND TYPE = 'VIEW'"), {name.owner, name.name});
}

bool ViewCompiler::drop(const QualifiedName &name)
{
    sqlite3 *db = m_session.database().handle();
    execSqlite(db, QStringLiteral("DELETE FROM emu_view_definitions WHERE OWNER = ? AND VIEW_NAME = ?"), {name.owner, name.name});
    UserTemporaryViews::forget(db, name.physical());
    if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'VIEW' "
                                              "AND STATUS = 'INVALID'"), {name.owner, name.name}).isValid())
        return false;
    for (const char *table : {"emu_objects WHERE OBJECT_TYPE = 'VIEW' AND OWNER = ? AND OBJECT_NAME = ?",
                              "emu_errors WHERE TYPE = 'VIEW' AND OWNER = ? AND NAME = ?",
                              "emu_views WHERE OWNER = ? AND VIEW_NAME = ?"})
        execSqlite(db, QStringLiteral("DELETE FROM ") + QLatin1StringView(table), {name.owner, name.name});
    return true;
}

void ViewCompiler::refresh()
{
    sqlite3 *db = m_session.database().handle();
    QList<QualifiedName> views;
    SqliteStatement valid(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'view' AND name LIKE '%.%' "
                                             "UNION ALL SELECT NAME FROM emu_temp_views"));
    while (valid.next()) {
        const QString physical = valid.value(0).toString();
        views.append({physical.section(u'.', 0, 0), physical.section(u'.', 1)});
    }
    for (const QualifiedName &view : std::as_const(views)) {
        if (const std::optional<OracleError> error = readError(db, view.physical())) {
            execSqlite(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quotedIdentifier(view.physical())));
            markInvalid(view, *error);
        }
    }
    // Views over views: each round may make another compile.
    for (bool progress = true; progress;) {
        progress = false;
        SqliteStatement invalid(db, QStringLiteral("SELECT D.OWNER, D.VIEW_NAME, D.DEFINITION FROM emu_view_definitions D "
                                                   "JOIN emu_objects O ON O.OWNER = D.OWNER AND O.OBJECT_NAME = D.VIEW_NAME "
                                                   "AND O.OBJECT_TYPE = 'VIEW' WHERE O.STATUS = 'INVALID'"));
        QList<std::pair<QualifiedName, QString>> pending;
        while (invalid.next())
            pending.append({{invalid.value(0).toString(), invalid.value(1).toString()}, invalid.value(2).toString()});
        for (const auto &[view, definition] : std::as_const(pending)) {
            if (!compile(view, definition)) {
                markValid(view);
                progress = true;
            }
        }
    }
}
