#include "platform/oracle/emulator/sqlite/CatalogGuard.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/ExternalTableNames.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// A user's statement compiling on this thread. A statement SQLite compiles again later (after a schema
// change) was checked when it first compiled; SQL functions run only when statements step.
struct UserSqlCompile
{
    const char *text = nullptr; // while one compiles
    // The statement drops or alters an object of the user's: SQLite then reads and writes its own
    // schema tables (sqlite_master, sqlite_sequence, sqlite_stat1) in the same compile.
    bool schemaChange = false;
    // Whether the text names a dictionary view: -1 until asked.
    int namesDictionaryView = -1;
    // What the statement was refused on an external table.
    enum class ExternalAccess { None, Read, Write } externalAccess = ExternalAccess::None;
};
thread_local UserSqlCompile t_compile;

class UserSqlScope
{
public:
    explicit UserSqlScope(const char *text)
        : m_previous(t_compile)
    {
        t_compile = {text, false, -1, UserSqlCompile::ExternalAccess::None};
    }
    ~UserSqlScope() { t_compile = m_previous; }
    UserSqlScope(const UserSqlScope &) = delete;
    UserSqlScope &operator=(const UserSqlScope &) = delete;

private:
    UserSqlCompile m_previous;
};

bool startsWithNoCase(const char *name, const char *prefix)
{
    return sqlite3_strnicmp(name, prefix, int(std::strlen(prefix))) == 0;
}

// SQLite's own schema tables, which SQLite itself writes while it runs a CREATE (and which no statement
// may write otherwise).
bool isSchemaTable(const char *name)
{
    return sqlite3_stricmp(name, "sqlite_master") == 0 || sqlite3_stricmp(name, "sqlite_temp_master") == 0;
}

// The table an action touches, by SQLite's arguments of that action; null for actions on no table.
const char *touchedTable(int action, const char *first, const char *second)
{
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_ANALYZE:
        return first;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return second;
    default:
        return nullptr;
    }
}

bool changesSchema(int action)
{
    switch (action) {
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

// SQLite's own work within an allowed statement.
bool isSqliteBookkeeping(int action, const char *table, const char *column)
{
    if (!startsWithNoCase(table, "sqlite_"))
        return false;
    if (t_compile.schemaChange)
        return true;
    if (!isSchemaTable(table))
        return false;
    // A CREATE writes its row and reads the row numbers, which tell nothing.
    return action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE
        || (action == SQLITE_READ && column && sqlite3_stricmp(column, "ROWID") == 0);
}

int authorizeCatalogAccess(void *guard, int action, const char *first, const char *second, const char * /*database*/, const char *view)
{
    if (!t_compile.text)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return SQLITE_DENY;
    default:
        break;
    }
    const char *table = touchedTable(action, first, second);
    const auto &catalog = *static_cast<const CatalogGuard *>(guard);
    // DROP TABLE deletes the rows of the table it drops, which is no write of the user's.
    const bool rowAccess = action == SQLITE_READ || (!t_compile.schemaChange && (action == SQLITE_INSERT || action == SQLITE_UPDATE
                                                                                   || action == SQLITE_DELETE));
    if (rowAccess && catalog.isExternalTable(table)) {
        t_compile.externalAccess = action == SQLITE_READ ? UserSqlCompile::ExternalAccess::Read : UserSqlCompile::ExternalAccess::Write;
        return SQLITE_DENY;
    }
    // A table read for no column (COUNT(*)) comes named as the statement wrote it, and may be one of the
    // rewriter's common table expressions (EMU_CB_TREE); other actions name tables as SQLite made them.
    const bool noColumn = action == SQLITE_READ && second && !*second;
    if (!table || !(noColumn ? catalog.isInternalTable(table) : isInternalTableName(table))) {
        t_compile.schemaChange = t_compile.schemaChange || changesSchema(action);
        return SQLITE_OK;
    }
    if (action == SQLITE_READ && view && catalog.isDictionaryView(view))
        return SQLITE_OK;
    // A dictionary view that SQLite merged into the query and reads no column of names no view with its
    // tables: allowed when the statement names such a view, as no value is read.
    if (noColumn && startsWithNoCase(table, "emu_")) {
        if (t_compile.namesDictionaryView < 0)
            t_compile.namesDictionaryView = catalog.namesDictionaryView(t_compile.text) ? 1 : 0;
        if (t_compile.namesDictionaryView)
            return SQLITE_OK;
    }
    return isSqliteBookkeeping(action, table, second) ? SQLITE_OK : SQLITE_DENY;
}

} // namespace

CatalogGuard::CatalogGuard(sqlite3 *db, const ExternalTableNames *externalTables)
    : m_db(db)
    , m_externalTables(externalTables)
{
    sqlite3_set_authorizer(m_db, authorizeCatalogAccess, this);
}

CatalogGuard::~CatalogGuard()
{
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

void CatalogGuard::readSchema()
{
    m_dictionaryViews.clear();
    m_internalTables.clear();
    sqlite3_stmt *objects = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT name, type, 1 FROM sqlite_temp_master UNION ALL SELECT name, type, 0 FROM sqlite_master",
                           -1, &objects, nullptr)
        != SQLITE_OK)
        return;
    while (sqlite3_step(objects) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(objects, 0)));
        const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(objects, 1)));
        if (type == "view" && sqlite3_column_int(objects, 2) == 1)
            m_dictionaryViews.insert(name);
        else if (type == "table" && isInternalTableName(name.constData()))
            m_internalTables.insert(name.toLower());
    }
    sqlite3_finalize(objects);
}

bool CatalogGuard::isInternalTable(const char *name) const
{
    return startsWithNoCase(name, "sqlite_") || startsWithNoCase(name, "pragma_") || m_internalTables.contains(QByteArray(name).toLower());
}

bool CatalogGuard::isExternalTable(const char *name) const
{
    return m_externalTables && m_externalTables->contains(name);
}

bool CatalogGuard::namesDictionaryView(const char *text) const
{
    for (const QByteArray &view : m_dictionaryViews) {
        if (std::strstr(text, QByteArray('"' + view + '"').constData()))
            return true;
    }
    return false;
}

bool isInternalTableName(const char *name)
{
    return startsWithNoCase(name, "emu_") || startsWithNoCase(name, "sqlite_") || startsWithNoCase(name, "pragma_");
}

namespace {

// Compiles the statement at byte `from` of `text`; `next` receives where the next one begins.
sqlite3_stmt *prepareGuarded(sqlite3 *db, const RewrittenSql &sql, const QByteArray &text, int from, int &next,
                             const SqlitePrepare &prepare = {})
{
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    int rc = SQLITE_OK;
    auto externalAccess = UserSqlCompile::ExternalAccess::None;
    {
        const UserSqlScope scope(text.constData() + from);
        const char *start = text.constData() + from;
        const int size = int(text.size()) - from;
        rc = prepare ? prepare(db, start, size, &statement, &tail) : sqlite3_prepare_v2(db, start, size, &statement, &tail);
        externalAccess = t_compile.externalAccess;
    }
    if (rc != SQLITE_OK && externalAccess == UserSqlCompile::ExternalAccess::Read)
        throw OracleError::fromCode(29913, QStringLiteral("error in executing ODCIEXTTABLEOPEN callout"));
    if (rc != SQLITE_OK && externalAccess == UserSqlCompile::ExternalAccess::Write)
        throw OracleError::fromCode(30657, QStringLiteral("operation not supported on external organized table"));
    if (rc != SQLITE_OK)
        throw oracleErrorFromSqlite(db, sql);
    next = tail ? int(tail - text.constData()) : int(text.size());
    return statement;
}

} // namespace

sqlite3_stmt *prepareUserSql(sqlite3 *db, const RewrittenSql &sql, const SqlitePrepare &prepare)
{
    const QByteArray text = sql.text.toUtf8();
    int next = 0;
    sqlite3_stmt *statement = prepareGuarded(db, sql, text, 0, next, prepare);
    if (text.mid(next).trimmed().isEmpty())
        return statement;
    sqlite3_finalize(statement);
    const int rest = int(QString::fromUtf8(text.left(next)).size());
    throw OracleError::fromCode(911, QStringLiteral("invalid character"), sql.originalOffset(rest));
}

void runUserSql(sqlite3 *db, const RewrittenSql &sql)
{
    const QByteArray text = sql.text.toUtf8();
    for (int from = 0; from < text.size();) {
        int next = 0;
        sqlite3_stmt *statement = prepareGuarded(db, sql, text, from, next);
        from = next;
        if (!statement)
            continue;
        int rc = SQLITE_DONE;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw oracleErrorFromSqlite(db, sql);
    }
}
