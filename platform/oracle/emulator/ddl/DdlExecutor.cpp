#include "platform/oracle/emulator/ddl/DdlExecutor.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/catalog/UserTemporaryViews.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/ddl/AccountDdl.h"
#include "platform/oracle/emulator/ddl/AlterTable.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/ddl/CreateTable.h"
#include "platform/oracle/emulator/ddl/DependencyRecorder.h"
#include "platform/oracle/emulator/ddl/ExistenceClause.h"
#include "platform/oracle/emulator/ddl/ExternalTables.h"
#include "platform/oracle/emulator/ddl/IndexAttributes.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/ddl/MaintenanceDdl.h"
#include "platform/oracle/emulator/ddl/MaterializedViews.h"
#include "platform/oracle/emulator/ddl/ProgramUnitCheck.h"
#include "platform/oracle/emulator/ddl/SequenceDdl.h"
#include "platform/oracle/emulator/ddl/ServerObjectDdl.h"
#include "platform/oracle/emulator/ddl/TableAttributes.h"
#include "platform/oracle/emulator/ddl/TablePartitions.h"
#include "platform/oracle/emulator/ddl/ViewCompiler.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>

QualifiedName readName(const EmulatorSession &session, const SqlTokens &tokens, int &pos)
{
    if (pos >= tokens.size() || !tokens.at(pos).isName())
        throw OracleError::fromCode(903, QStringLiteral("invalid table name"), pos < tokens.size() ? tokens.at(pos).offset : -1);
    QualifiedName name{session.schema(), checkedIdentifier(tokens.at(pos))};
    if (pos + 2 < tokens.size() && tokens.at(pos + 1).isOperator(QLatin1StringView("."))) {
        if (!tokens.at(pos + 2).isName())
            throw OracleError::fromCode(903, QStringLiteral("invalid table name"), tokens.at(pos + 2).offset);
        name = {name.name, checkedIdentifier(tokens.at(pos + 2))};
        pos += 2;
    }
    ++pos;
    return name;
}

namespace {

void dropStoredUnit(sqlite3 *db, const QualifiedName &name, const QString &type)
{
    const QList<QVariant> key = {name.owner, name.name, type};
    execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"), key);
    execSqlite(db, QStringLiteral("DELETE FROM emu_source WHERE OWNER = ? AND NAME = ? AND TYPE = ?"), key);
    execSqlite(db, QStringLiteral("DELETE FROM emu_errors WHERE OWNER = ? AND NAME = ? AND TYPE = ?"), key);
    if (type == u"TRIGGER")
        execSqlite(db, QStringLiteral("DELETE FROM emu_triggers WHERE OWNER = ? AND TRIGGER_NAME = ?"), {name.owner, name.name});
    if (type != u"PACKAGE BODY" && type != u"TYPE BODY") {
        execSqlite(db, QStringLiteral("DELETE FROM emu_arguments WHERE OWNER = ? AND COALESCE(PACKAGE_NAME, OBJECT_NAME) = ?"),
                   {name.owner, name.name});
        execSqlite(db, QStringLiteral("DELETE FROM emu_dependencies WHERE OWNER = ? AND NAME = ? AND TYPE = ?"), key);
    }
}

// Whether the unit was last compiled with DEBUG, as ALL_PROBE_OBJECTS shows it.
void setDebugInfo(sqlite3 *db, const QualifiedName &unit, const QString &type, bool debug)
{
    const QList<QVariant> key = {unit.owner, unit.name, type};
    execSqlite(db, QStringLiteral("DELETE FROM emu_debug_info WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"), key);
    if (debug)
        execSqlite(db, QStringLiteral("INSERT INTO emu_debug_info VALUES (?, ?, ?)"), key);
}

bool hasDebugInfo(sqlite3 *db, const QualifiedName &unit, const QString &type)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_debug_info WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                             {unit.owner, unit.name, type})
        .isValid();
}

QString storedSource(sqlite3 *db, const QualifiedName &unit, const QString &type)
{
    return selectSqliteValue(db,
                             QStringLiteral("SELECT GROUP_CONCAT(TEXT, '') FROM (SELECT TEXT FROM emu_source WHERE OWNER = ? AND NAME = ? "
                                            "AND TYPE = ? ORDER BY LINE)"),
                             {unit.owner, unit.name, type})
        .toString();
}

// Compiles a stored unit again from its source; a trigger stays enabled or disabled as it was.
void recompileStoredUnit(EmulatorSession &session, const QualifiedName &unit, const QString &type, const QString &source)
{
    sqlite3 *db = session.database().handle();
    const QVariant triggerStatus = type == u"TRIGGER"
        ? selectSqliteValue(db, QStringLiteral("SELECT STATUS FROM emu_triggers WHERE OWNER = ? AND TRIGGER_NAME = ?"), {unit.owner, unit.name})
        : QVariant();
    storeProgramUnit(session, unit.owner, unit.name, type, source);
    if (triggerStatus.isValid()) {
        execSqlite(db, QStringLiteral("UPDATE emu_triggers SET STATUS = ? WHERE OWNER = ? AND TRIGGER_NAME = ?"),
                   {triggerStatus, unit.owner, unit.name});
        session.database().triggers().invalidate();
    }
}

void runSqlite(EmulatorSession &session, const QString &sql)
{
    EmulatorDatabase &database = session.database();
    runUserSql(database.handle(), rewriteOracleSql(sql, database.rewriteContext(session.schema())));
}

// ALTER INDEX name RENAME TO new: SQLite renames no index, so it is made again under the new name.
void renameIndex(EmulatorSession &session, const SqlTokens &tokens, int pos, const QualifiedName &name)
{
    sqlite3 *db = session.database().handle();
    if (!isWordAt(tokens, pos + 1, "TO") || pos + 2 >= tokens.size())
        throw OracleError::fromCode(14, QStringLiteral("missing or invalid option"), tokens.at(pos).offset);
    const QualifiedName renamed{name.owner, checkedIdentifier(tokens.at(pos + 2))};
    const QString sql = selectSqliteValue(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                          {name.physical()}).toString();
    if (sql.isEmpty())
        throw OracleError::fromCode(1418, QStringLiteral("specified index does not exist"), tokens.at(pos - 1).offset);
    if (CatalogObjects::exists(db, renamed, QStringLiteral("INDEX")) || CatalogObjects::exists(db, renamed, QStringLiteral("TABLE")))
        throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(pos + 2).offset);
    const QString oldName = quotedIdentifier(name.physical());
    const qsizetype at = sql.indexOf(oldName);
    if (at < 0)
        throw OracleError::fromCode(1418, QStringLiteral("specified index does not exist"), tokens.at(pos - 1).offset);
    execSqlite(db, QStringLiteral("DROP INDEX %1").arg(oldName));
    execSqlite(db, QString(sql).replace(at, oldName.size(), quotedIdentifier(renamed.physical())));
    IndexAttributes::rename(db, name, renamed.name);
}

void tableViewIndex(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    const QString verb = tokens.first().name();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    if (kind.sqlFunctionCode == 85) {
        if (!session.database().resolveTable(session.schema(), name.owner, name.name))
            throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(kind.nameIndex).offset);
        if (ExternalTables::isExternal(db, name))
            throw OracleError::fromCode(30657, QStringLiteral("operation not supported on external organized table"));
        execSqlite(db, QStringLiteral("DELETE FROM ") + quotedIdentifier(name.physical()));
        return;
    }
    ViewCompiler views(session);
    if (verb == u"CREATE" && kind.objectType == u"VIEW") {
        views.create(sql, tokens, kind, name);
    } else if (verb == u"CREATE" && kind.objectType == u"TABLE") {
        const std::optional<ExternalTables::Definition> external = ExternalTables::readCreate(db, sql, tokens);
        createTable(session, sql, tokens, name);
        TablePartitions::recordCreate(session, sql, tokens, name);
        TableAttributes::recordCreate(db, tokens, name);
        if (external)
            ExternalTables::save(db, name, *external);
    } else if (verb == u"CREATE") {
        createIndex(session, sql, tokens);
        IndexAttributes::recordCreate(db, tokens, name);
    } else if (verb == u"DROP") {
        if (kind.objectType != u"VIEW" || !views.drop(name))
            runSqlite(session, sql.left(pos < tokens.size() ? tokens.at(pos).offset : sql.size()));
        if (kind.objectType == u"TABLE") {
            execSqlite(db, QStringLiteral("DELETE FROM emu_col_comments WHERE OWNER = ? AND TABLE_NAME = ?"), {name.owner, name.name});
            IdentityColumn::dropSequences(db, name);
            TablePartitions::forget(db, name);
            TableAttributes::forget(db, name);
            ExternalTables::forget(db, name);
        }
    } else if (kind.objectType == u"INDEX" && isWordAt(tokens, pos, "RENAME")) {
        renameIndex(session, tokens, pos, name);
    } else if (kind.objectType == u"TABLE" && !TablePartitions::alter(session, sql, tokens, pos, name)
               && !ExternalTables::alter(db, sql, tokens, pos, name) && !TableAttributes::alter(db, tokens, pos, name)) {
        alterTable(session, sql, tokens);
        TableAttributes::restoreReadOnly(db);
    }
    // ALTER VIEW and ALTER INDEX change nothing SQLite keeps.
    views.refresh();
    syncCatalog(db);
    IndexAttributes::forgetDropped(db);
    if (kind.objectType == u"TABLE")
        session.database().externalTableNames().reload(db);
    if (verb == u"ALTER")
        CatalogObjects::save(db, name, kind.objectType);
    // Switching a table's triggers on or off leaves what depends on the table as it was.
    const bool triggersOnly = verb == u"ALTER" && (isWordAt(tokens, pos, "ENABLE") || isWordAt(tokens, pos, "DISABLE"))
                           && isWordAt(tokens, pos + 1, "ALL") && isWordAt(tokens, pos + 2, "TRIGGERS");
    if ((verb != u"CREATE" || kind.objectType == u"VIEW") && !triggersOnly)
        invalidateDependents(session, name, kind.objectType);
}

void synonym(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    QualifiedName name = readName(session, tokens, pos);
    if (kind.isPublic)
        name.owner = QStringLiteral("PUBLIC");
    const bool exists = CatalogObjects::exists(db, name, QStringLiteral("SYNONYM"));
    if (tokens.first().isWord(QLatin1StringView("DROP"))) {
        if (!exists)
            throw OracleError::fromCode(kind.isPublic ? 1432 : 1434, kind.isPublic ? QStringLiteral("public synonym to be dropped does not exist")
                                                               : QStringLiteral("private synonym to be dropped does not exist"));
        execSqlite(db, QStringLiteral("DELETE FROM emu_synonyms WHERE OWNER = ? AND SYNONYM_NAME = ?"), {name.owner, name.name});
        execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'SYNONYM'"),
                   {name.owner, name.name});
        return;
    }
    if (exists && !kind.orReplace)
        throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(kind.nameIndex).offset);
    if (!isWordAt(tokens, pos, "FOR"))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), pos < tokens.size() ? tokens.at(pos).offset : -1);
    ++pos;
    const QualifiedName target = readName(session, tokens, pos);
    QVariant link;
    if (pos + 1 < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView("@")))
        link = tokens.at(pos + 1).name();
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_synonyms VALUES (?, ?, ?, ?, ?)"),
               {name.owner, name.name, target.owner, target.name, link});
    CatalogObjects::save(db, name, QStringLiteral("SYNONYM"));
}

void programUnit(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    const QString verb = tokens.first().name();
    const QString type = kind.objectType;
    if (verb == u"CREATE") {
        if (CatalogObjects::exists(db, name, type) && !kind.orReplace)
            throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(kind.nameIndex).offset);
        const int typeIndex = kind.nameIndex - (type.contains(u' ') ? 2 : 1);
        storeProgramUnit(session, name.owner, name.name, type, sql.mid(tokens.at(typeIndex).offset).trimmed());
        setDebugInfo(db, name, type, session.plsqlDebug());
        return;
    }
    if (!CatalogObjects::exists(db, name, type)) {
        const int at = tokens.at(kind.nameIndex).offset;
        if (type == u"TRIGGER")
            throw OracleError::fromCode(4080, QStringLiteral("trigger '%1' does not exist").arg(name.name), at);
        throw OracleError::fromCode(4043, QStringLiteral("object %1 does not exist").arg(name.name), at);
    }
    if (verb == u"DROP") {
        invalidateDependents(session, name, type);
        session.database().noteUnitChanged(name.owner, name.name);
        dropStoredUnit(db, name, type);
        setDebugInfo(db, name, type, false);
        if (type == u"PACKAGE" || type == u"TYPE") {
            dropStoredUnit(db, name, type + QStringLiteral(" BODY"));
            setDebugInfo(db, name, type + QStringLiteral(" BODY"), false);
        }
        return;
    }
    // ALTER ... COMPILE [DEBUG] [SPECIFICATION | BODY] [REUSE SETTINGS] | ENABLE | DISABLE
    if (type == u"TRIGGER" && (isWordAt(tokens, pos, "ENABLE") || isWordAt(tokens, pos, "DISABLE"))) {
        execSqlite(db, QStringLiteral("UPDATE emu_triggers SET STATUS = ? WHERE OWNER = ? AND TRIGGER_NAME = ?"),
                   {isWordAt(tokens, pos, "ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"), name.owner, name.name});
        CatalogObjects::save(db, name, type, selectSqliteValue(db, QStringLiteral("SELECT STATUS FROM emu_objects WHERE OWNER = ? AND "
                                                                        "OBJECT_NAME = ? AND OBJECT_TYPE = ?"), {name.owner, name.name, type}).toString());
        return;
    }
    const bool compileDebug = isWordAt(tokens, pos + 1, "DEBUG");
    const int part = compileDebug ? pos + 2 : pos + 1;
    const bool reuseSettings = isWordAt(tokens, tokens.size() - 2, "REUSE") && isWordAt(tokens, tokens.size() - 1, "SETTINGS");
    QStringList types{type};
    if (isWordAt(tokens, part, "BODY"))
        types = {type + QStringLiteral(" BODY")};
    else if (!isWordAt(tokens, part, "SPECIFICATION") && (type == u"PACKAGE" || type == u"TYPE"))
        types.append(type + QStringLiteral(" BODY"));
    for (const QString &unitType : types) {
        const QString source = storedSource(db, name, unitType);
        if (source.isEmpty())
            continue;
        // A unit compiled again keeps its debug information with REUSE SETTINGS, else takes the session's.
        const bool debug = compileDebug
                        || (reuseSettings ? hasDebugInfo(db, name, unitType) : session.plsqlDebug());
        recompileStoredUnit(session, name, unitType, source);
        setDebugInfo(db, name, unitType, debug);
    }
}

void comment(EmulatorSession &session, const SqlTokens &tokens)
{
    // COMMENT ON TABLE|COLUMN name IS 'text'
    sqlite3 *db = session.database().handle();
    const bool column = isWordAt(tokens, 2, "COLUMN");
    if (!isWordAt(tokens, 1, "ON") || (!column && !isWordAt(tokens, 2, "TABLE") && !isWordAt(tokens, 2, "MATERIALIZED")))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
    int pos = isWordAt(tokens, 2, "MATERIALIZED") ? 4 : 3;
    QStringList parts;
    while (pos < tokens.size() && !tokens.at(pos).isWord(QLatin1StringView("IS"))) {
        if (!tokens.at(pos).isOperator(QLatin1StringView(".")))
            parts.append(tokens.at(pos).name());
        ++pos;
    }
    if (pos + 1 >= tokens.size() || tokens.at(pos + 1).kind != SqlToken::String || parts.isEmpty())
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
    const QString text = tokens.at(pos + 1).stringValue();
    const QString columnName = column ? parts.takeLast() : QString();
    const QString schema = parts.size() > 1 ? parts.first() : QString();
    const auto table = session.database().resolveTable(session.schema(), schema, parts.value(parts.size() - 1));
    if (!table)
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(3).offset);
    const QVariant value = text.isEmpty() ? QVariant() : QVariant(text);
    if (column) {
        if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                               {table->owner, table->name, columnName}).isValid())
            throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(columnName));
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_col_comments VALUES (?, ?, ?, ?)"),
                   {table->owner, table->name, columnName, value});
    } else {
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_tab_comments VALUES (?, ?, ?)"), {table->owner, table->name, value});
    }
}

[[noreturn]] void refuseInsufficientPrivileges(const SqlTokens &tokens)
{
    throw OracleError::fromCode(1031, QStringLiteral("insufficient privileges"), tokens.first().offset);
}

// The statements that need a system privilege, which only the DBA role gives here: users (but a user's
// own new password), public and database-wide objects, system grants, and objects in another user's schema.
void checkSystemPrivilege(const EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    if (session.database().holdsRole(session.user(), QStringLiteral("DBA")))
        return;
    const QString &type = kind.objectType;
    if (type == u"USER") {
        const bool ownPassword = tokens.first().isWord(QLatin1StringView("ALTER")) && kind.nameIndex < tokens.size()
                              && tokens.at(kind.nameIndex).name() == session.user() && isWordAt(tokens, kind.nameIndex + 1, "IDENTIFIED");
        if (!ownPassword)
            refuseInsufficientPrivileges(tokens);
        return;
    }
    // Objects of the whole database rather than of a schema.
    const bool databaseWide = type == u"ROLE" || type == u"PROFILE" || type == u"DIRECTORY" || type == u"TABLESPACE"
                           || type == u"CONTEXT";
    if (kind.isPublic || databaseWide)
        refuseInsufficientPrivileges(tokens);
    const bool grant = tokens.first().isWord(QLatin1StringView("GRANT")) || tokens.first().isWord(QLatin1StringView("REVOKE"));
    if (grant) {
        const bool onObject = std::any_of(tokens.cbegin(), tokens.cend(), [](const SqlToken &token) { return token.isWord(QLatin1StringView("ON")); });
        if (!onObject)
            refuseInsufficientPrivileges(tokens);
        return;
    }
    // A link is always the maker's own.
    if (kind.nameIndex <= 0 || kind.nameIndex >= tokens.size() || type == u"INDEX" || type == u"DATABASE LINK")
        return;
    int pos = kind.nameIndex;
    if (readName(session, tokens, pos).owner != session.user())
        refuseInsufficientPrivileges(tokens);
}

// A new object's schema exists, and its name is none of the objects the emulator makes in SQLite itself
// (the dictionary views, SYS's among them).
void checkNewObjectName(const EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    // Users, roles, directories and links are no schema's objects.
    const bool schemaObject = kind.objectType != u"USER" && kind.objectType != u"ROLE" && kind.objectType != u"DIRECTORY"
                           && kind.objectType != u"DATABASE LINK";
    if (!schemaObject || kind.isPublic || kind.nameIndex <= 0 || kind.nameIndex >= tokens.size())
        return;
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    EmulatorDatabase &database = session.database();
    if (!database.userExists(name.owner))
        throw OracleError::fromCode(1918, QStringLiteral("user '%1' does not exist").arg(name.owner), tokens.at(kind.nameIndex).offset);
    // A user's view over the dictionary is a temporary view too, but his own to replace.
    if (selectSqliteValue(database.handle(), QStringLiteral("SELECT 1 FROM sqlite_temp_schema WHERE name = ? COLLATE NOCASE"),
                          {name.physical()})
            .isValid()
        && !UserTemporaryViews::contains(database.handle(), name.physical()))
        throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(kind.nameIndex).offset);
}

void renameTable(EmulatorSession &session, const SqlTokens &tokens)
{
    // RENAME old TO new
    if (tokens.size() != 4 || !tokens.at(2).isWord(QLatin1StringView("TO")))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
    const QualifiedName from{session.schema(), tokens.at(1).name()};
    const QualifiedName to{session.schema(), tokens.at(3).name()};
    sqlite3 *db = session.database().handle();
    if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ? AND type = 'table'"), {from.physical()}).isValid())
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(1).offset);
    // What goes with the table's name is ALTER TABLE's to move.
    const QString alter = QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(quotedIdentifier(from.owner), quotedIdentifier(from.name),
                                                                               quotedIdentifier(to.name));
    alterTable(session, alter, significantTokens(tokenizeSql(alter)));
    syncCatalog(db);
    session.database().externalTableNames().reload(db);
}

} // namespace

void storeProgramUnit(EmulatorSession &session, const QString &owner, const QString &name, const QString &type, const QString &text)
{
    sqlite3 *db = session.database().handle();
    const QualifiedName unit{owner, name};
    // The same source again changes nothing its dependents rely on.
    QString source = text;
    source.remove(u'\r');
    if (storedSource(db, unit, type) != source)
        invalidateDependents(session, unit, type);
    session.database().noteUnitChanged(owner, name);
    dropStoredUnit(db, unit, type);
    const QStringList lines = text.split(u'\n');
    SqliteStatement insert(db, QStringLiteral("INSERT INTO emu_source VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'\r');
        insert.bindAll({owner, name, type, i + 1, i + 1 < lines.size() ? line + u'\n' : line}).run();
        insert.reset();
    }
    const QList<CompileMessage> errors = checkProgramUnit(session, unit, type, text);
    for (int i = 0; i < errors.size(); ++i) {
        execSqlite(db, QStringLiteral("INSERT INTO emu_errors VALUES (?, ?, ?, ?, ?, ?, ?, 'ERROR', ?)"),
                   {owner, name, type, i + 1, errors.at(i).line, errors.at(i).position, errors.at(i).text, errors.at(i).number});
    }
    CatalogObjects::save(db, unit, type, errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    if (errors.isEmpty()) {
        recordProgramUnitDetails(session, unit, type, text);
        recordDependencies(session, unit, type, text);
        session.database().plsql().registerStoredFunctions(session, owner, name, type);
    } else {
        // A trigger that does not compile is still there, and still enabled unless made DISABLE.
        if (type == u"TRIGGER")
            recordProgramUnitDetails(session, unit, type, text);
        session.warnOfCompilationErrors();
    }
}

bool recompileInvalidUnit(EmulatorSession &session, const QualifiedName &unit, const QString &type)
{
    sqlite3 *db = session.database().handle();
    const auto status = [&] {
        return selectSqliteValue(db, QStringLiteral("SELECT STATUS FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                                 {unit.owner, unit.name, type})
            .toString();
    };
    if (status() != u"INVALID")
        return true;
    const QString source = storedSource(db, unit, type);
    if (source.isEmpty())
        return false;
    recompileStoredUnit(session, unit, type, source);
    if (status() == u"VALID")
        return true;
    session.takeWarning(); // the call fails with its own error instead
    return false;
}

namespace {

void runDdlStatement(EmulatorSession &session, const QString &statement, const SqlTokens &statementTokens, const StatementKind &statementKind)
{
    QString sql = statement;
    SqlTokens tokens = statementTokens;
    StatementKind kind = statementKind;
    if (!ExistenceClause::apply(session, sql, tokens, kind))
        return;
    const QString &type = kind.objectType;
    if (runMaintenanceDdl(session, tokens, kind))
        return;
    switch (kind.sqlFunctionCode) {
    case 28:
    case 29: AccountDdl::runGrant(session, tokens, kind.sqlFunctionCode == 28); return;
    case 37: renameTable(session, tokens); return;
    case 38: comment(session, tokens); return;
    default: break;
    }
    if (type == u"TABLE" || type == u"VIEW" || type == u"INDEX")
        tableViewIndex(session, sql, tokens, kind);
    else if (type == u"SEQUENCE")
        runSequenceDdl(session, tokens, kind);
    else if (type == u"SYNONYM")
        synonym(session, tokens, kind);
    else if (type == u"MATERIALIZED VIEW")
        materializedView(session, sql, tokens, kind);
    else if (type == u"USER")
        AccountDdl::runUser(session, tokens, kind);
    else if (type == u"ROLE")
        AccountDdl::runRole(session, tokens, kind);
    else if (type == u"DIRECTORY")
        ServerObjectDdl::runDirectory(session, tokens, kind);
    else if (type == u"LIBRARY")
        ServerObjectDdl::runLibrary(session, tokens, kind);
    else if (type == u"DATABASE LINK")
        ServerObjectDdl::runDatabaseLink(session, tokens, kind);
    else if (type == u"PROCEDURE" || type == u"FUNCTION" || type == u"PACKAGE" || type == u"PACKAGE BODY" || type == u"TRIGGER"
             || type == u"TYPE" || type == u"TYPE BODY")
        programUnit(session, sql, tokens, kind);
    else
        throw OracleError::fromCode(3001, UnsupportedConstruct::message(tokens.first().name() + u' ' + type), tokens.first().offset);
}

// DDL on a table whose rows another session's open transaction holds would pull them from under
// it: it fails at once, as Oracle's DDL does by default.
void checkTableNotHeld(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    if (kind.objectType != u"TABLE" || tokens.first().isWord(QLatin1StringView("CREATE")) || kind.nameIndex <= 0 || kind.nameIndex >= tokens.size())
        return;
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    const std::optional<QualifiedName> table = session.database().resolveTable(session.schema(), name.owner, name.name);
    if (table && session.database().tableLockedByOthers(session.id(), table->physical()))
        throw OracleError::fromCode(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"),
                                    tokens.at(kind.nameIndex).offset);
}

// A quoted identifier holds no double quote: Oracle ends it at the second quote, so a name written
// "A""B" is two names side by side and the statement is refused. Stored units report it when they compile.
void checkQuotedNames(const SqlTokens &tokens, const StatementKind &kind)
{
    static const QStringList units{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                   QStringLiteral("PACKAGE BODY"), QStringLiteral("TRIGGER"), QStringLiteral("TYPE"),
                                   QStringLiteral("TYPE BODY"), QStringLiteral("JAVA SOURCE")};
    if (units.contains(kind.objectType))
        return;
    for (const SqlToken &token : tokens)
        if (token.kind == SqlToken::QuotedName && token.text.mid(1, token.text.size() - 2).contains(u'"'))
            throw OracleError::fromCode(904, token.text + QStringLiteral(": invalid identifier"), token.offset);
}

} // namespace

void runDdl(EmulatorSession &session, const QString &statement, const SqlTokens &statementTokens, const StatementKind &statementKind)
{
    // DDL changes the catalog in several steps: once it starts, a break waits for its end.
    const WorkCheckpoint::Installed uninterrupted({});
    EmulatorDatabase &database = session.database();
    // What DML fires may change with any DDL: the triggers are read again after it, either way.
    struct TriggersChanged
    {
        TriggerCatalog &catalog;
        ~TriggersChanged() { catalog.invalidate(); }
    } triggersChanged{database.triggers()};
    // So are the grants a query's names are checked against, and what PL/SQL compiled against the catalog.
    struct CatalogChanged
    {
        EmulatorDatabase &database;
        ~CatalogChanged()
        {
            database.accessRights().invalidate();
            database.noteCatalogChanged();
        }
    } catalogChanged{database};
    database.commit(session.id());
    checkQuotedNames(statementTokens, statementKind);
    checkSystemPrivilege(session, statementTokens, statementKind);
    checkTableNotHeld(session, statementTokens, statementKind);
    // A CREATE that fails leaves nothing behind: no SQLite object, no catalog row.
    std::optional<SqliteSavepoint> atomic;
    if (statementTokens.first().isWord(QLatin1StringView("CREATE")) && statementKind.objectType != u"USER") {
        checkNewObjectName(session, statementTokens, statementKind);
        atomic.emplace(database.handle(), "emu_ddl");
    }
    runDdlStatement(session, statement, statementTokens, statementKind);
    if (atomic)
        atomic->keep();
}
