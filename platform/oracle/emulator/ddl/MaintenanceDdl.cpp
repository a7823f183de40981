/*
 * Carries out the DDL that mostly touches bookkeeping (ANALYZE, PURGE, index rebuilds, compiling
 * views and synonyms) and makes the foreign key checks that precede some table statements.
 * runMaintenanceDdl() chooses by the statement's function code first and by its words after that.
 * A result of true means the statement is finished; false leaves it to the caller, even where a
 * check has run or foreign keys have been removed. Errors are thrown as OracleError with the
 * offset of the token at fault.
 */
#include "platform/oracle/emulator/ddl/MaintenanceDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/ddl/IndexAttributes.h"
#include "platform/oracle/emulator/ddl/TableRebuild.h"
#include "platform/oracle/emulator/ddl/ViewCompiler.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

bool containsWord(const SqlTokens &tokens, int from, const char *text)
{
    for (int i = from; i < tokens.size(); ++i) {
        if (tokens.at(i).isWord(QLatin1StringView(text)))
            return true;
    }
    return false;
}

// The foreign keys of other tables that reference the table's keys.
constexpr QLatin1StringView referencesToTable(
    "FROM emu_constraints C JOIN emu_constraints K ON K.OWNER = C.R_OWNER AND K.CONSTRAINT_NAME = C.R_CONSTRAINT_NAME "
    "WHERE C.CONSTRAINT_TYPE = 'R' AND K.OWNER = ?1 AND K.TABLE_NAME = ?2 AND NOT (C.OWNER = K.OWNER AND C.TABLE_NAME = K.TABLE_NAME)");

// The other tables whose foreign keys (only the enabled ones, when asked) reference the table's keys,
// as physical names.
QStringList referencingTables(sqlite3 *db, const QualifiedName &table, bool enabledOnly)
{
    QStringList tables;
    // DISTINCT because a table with two foreign keys to the same parent would otherwise be listed
    // twice. A constraint counts as enabled when it has no row in emu_disabled_constraints.
    SqliteStatement statement(db, QStringLiteral("SELECT DISTINCT C.OWNER || '.' || C.TABLE_NAME ") + referencesToTable
                                      + (enabledOnly ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM emu_disabled_constraints D "
                                                                      "WHERE D.OWNER = C.OWNER AND D.CONSTRAINT_NAME = C.CONSTRAINT_NAME)")
                                                     : QString()));
    statement.bind(1, table.owner).bind(2, table.name);
    while (statement.next())
        tables.append(statement.value(0).toString());
    return tables;
}

// ANALYZE TABLE|INDEX name {COMPUTE|ESTIMATE|DELETE} STATISTICS | VALIDATE STRUCTURE
void analyze(EmulatorSession &session, const SqlTokens &tokens)
{
    sqlite3 *db = session.database().handle();
    const bool index = isWordAt(tokens, 1, "INDEX");
    if (!index && !isWordAt(tokens, 1, "TABLE"))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), tokens.value(1).offset);
    int pos = 2;
    const QualifiedName name = readName(session, tokens, pos);
    // Checked before the rows are counted, so a missing table gives ORA-00942 and not an SQLite
    // error.
    if (!CatalogObjects::exists(db, name, index ? QStringLiteral("INDEX") : QStringLiteral("TABLE")))
        throw OracleError::fromCode(index ? 1418 : 942, index ? QStringLiteral("specified index does not exist") : QStringLiteral("table or view does not exist"),
              tokens.at(2).offset);
    // COMPUTE and ESTIMATE both store this exact count; an index gets a null count.
    const QVariant tableRows = index ? QVariant() : selectSqliteValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedIdentifier(name.physical())));
    if (isWordAt(tokens, pos, "DELETE"))
        execSqlite(db, QStringLiteral("DELETE FROM emu_statistics WHERE OWNER = ? AND NAME = ?"), {name.owner, name.name});
    else if (!isWordAt(tokens, pos, "VALIDATE"))
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_statistics VALUES (?, ?, ?, ?)"),
                   {name.owner, name.name, tableRows, storedDateText(QDateTime::currentDateTime())});
}

// ALTER INDEX name REBUILD [...]: the index again, with what its clauses change kept.
void rebuildIndex(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    // The dictionary's list of indexes holds a key's index too, which SQLite keeps under a name of its own.
    const QVariant table = selectSqliteValue(db, QStringLiteral("SELECT TABLE_OWNER || '.' || TABLE_NAME FROM emu_indexes WHERE OWNER = ? AND INDEX_NAME = ?"),
                                             {name.owner, name.name});
    if (!table.isValid())
        throw OracleError::fromCode(1418, QStringLiteral("specified index does not exist"), tokens.at(kind.nameIndex).offset);
    const bool ownIndex = selectSqliteValue(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name.physical()}).isValid();
    // REINDEX with a table's name rebuilds the indexes of that table, which covers a key's index
    // that SQLite does not know by its Oracle name.
    execSqlite(db, QStringLiteral("REINDEX %1").arg(quotedIdentifier(ownIndex ? name.physical() : table.toString())));
    // readName() has moved `pos` past the name, to where REBUILD is expected.
    IndexAttributes::alter(db, tokens, pos, name);
}

// ALTER VIEW|SYNONYM name COMPILE: a view is valid again when its query compiles; one that does
// not stays invalid, and the statement succeeds with a warning as Oracle's does.
void compileObject(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    QualifiedName name = readName(session, tokens, pos);
    if (!CatalogObjects::exists(db, name, kind.objectType)) {
        if (kind.objectType == u"VIEW")
            throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(kind.nameIndex).offset);
        throw OracleError::fromCode(4043, QStringLiteral("object %1 does not exist").arg(name.name), tokens.at(kind.nameIndex).offset);
    }
    // The views are compiled before the status is read below; otherwise the warning would reflect
    // the state before this statement.
    if (kind.objectType == u"VIEW")
        ViewCompiler(session).refresh();
    execSqlite(db, QStringLiteral("UPDATE emu_objects SET LAST_DDL_TIME = ? WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
               {storedDateText(QDateTime::currentDateTime()), name.owner, name.name, kind.objectType});
    if (selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ? "
                                             "AND STATUS = 'INVALID'"), {name.owner, name.name, kind.objectType}).isValid())
        session.warnOfCompilationErrors();
}

// PURGE RECYCLEBIN | USER_RECYCLEBIN | DBA_RECYCLEBIN | TABLE name | INDEX name: dropped objects do
// not go to a recycle bin here, so there is never anything to purge.
void purge(const SqlTokens &tokens)
{
    // With no recycle bin, a named table or index cannot be in it, so naming one is an error,
    // while purging a whole bin or a tablespace succeeds and does nothing.
    if (isWordAt(tokens, 1, "TABLE") || isWordAt(tokens, 1, "INDEX"))
        throw OracleError::fromCode(38307, QStringLiteral("object not in RECYCLE BIN"), tokens.value(2).offset);
    if (!isWordAt(tokens, 1, "RECYCLEBIN") && !isWordAt(tokens, 1, "USER_RECYCLEBIN") && !isWordAt(tokens, 1, "DBA_RECYCLEBIN")
        && !isWordAt(tokens, 1, "TABLESPACE"))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), tokens.value(1).offset);
}

// DROP TABLE name [CASCADE CONSTRAINTS] [PURGE]: the referencing foreign keys go first, or the drop fails.
bool checkDropTable(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    // Disabled foreign keys count here too, unlike in the check for function code 85.
    const QStringList children = referencingTables(db, name, false);
    if (children.isEmpty())
        return false;
    if (!(isWordAt(tokens, pos, "CASCADE") && isWordAt(tokens, pos + 1, "CONSTRAINTS")))
        throw OracleError::fromCode(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"), tokens.at(kind.nameIndex).offset);
    // The subquery finds the foreign keys through emu_constraints, so their disabled marks are
    // cleared while the keys are still listed there. Done after the loop and the sync below, it
    // could miss them.
    execSqlite(db, QStringLiteral("DELETE FROM emu_disabled_constraints WHERE EXISTS (SELECT 1 ") + referencesToTable
                       + QStringLiteral(" AND C.OWNER = emu_disabled_constraints.OWNER AND C.CONSTRAINT_NAME = "
                                        "emu_disabled_constraints.CONSTRAINT_NAME)"),
               {name.owner, name.name});
    for (const QString &child : children)
        TableRebuild::dropForeignKeysTo(db, child, name.physical());
    // The children's definitions have changed, so the catalog is brought in line before the caller
    // goes on to the drop.
    syncCatalog(db);
    // False in this case as well: only the obstacles are gone, and the table itself is still to be
    // dropped.
    return false;
}

} // namespace

bool runMaintenanceDdl(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    // These codes settle the statement by themselves; the other codes fall through to the tests on
    // the words below.
    switch (kind.sqlFunctionCode) {
    case 62:
    case 63: analyze(session, tokens); return true;
    case 197: purge(tokens); return true;
    case 8: return checkDropTable(session, tokens, kind);
    case 85: {
        int pos = kind.nameIndex;
        const QualifiedName name = readName(session, tokens, pos);
        // Only enabled foreign keys of other tables stop the statement. A disabled one, or one
        // from the table to itself, lets it through.
        if (!referencingTables(db, name, true).isEmpty())
            throw OracleError::fromCode(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"), tokens.at(kind.nameIndex).offset);
        return false;
    }
    default: break;
    }
    if (tokens.first().isWord(QLatin1StringView("ALTER")) && isWordAt(tokens, kind.nameIndex + 1, "COMPILE")
        && (kind.objectType == u"VIEW" || kind.objectType == u"SYNONYM")) {
        compileObject(session, tokens, kind);
        return true;
    }
    // Other forms of ALTER INDEX, which do not contain REBUILD, are returned to the caller.
    if (tokens.first().isWord(QLatin1StringView("ALTER")) && kind.objectType == u"INDEX" && containsWord(tokens, kind.nameIndex, "REBUILD")) {
        rebuildIndex(session, tokens, kind);
        return true;
    }
    return false;
}
