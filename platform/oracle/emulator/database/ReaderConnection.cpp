#include "platform/oracle/emulator/database/ReaderConnection.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/StorageViews.h"
#include "platform/oracle/emulator/catalog/TypeAttributeViews.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/JsonSqlFunctions.h"
#include "platform/oracle/emulator/sqlite/OracleOperators.h"
#include "platform/oracle/emulator/sqlite/ScriptSqlFunctions.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace {

int readerBreakHandler(void *session)
{
    return static_cast<const EmulatorSession *>(session)->breakRequested() ? 1 : 0;
}

} // namespace

std::unique_ptr<CatalogGuard> prepareEmulatorConnection(sqlite3 *db, SqlFunctionHost *host, ServerActivity &activity,
                                                        const ExternalTableNames &externalTables)
{
    // A double-quoted name is a name, never a string, as in Oracle.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    execSqlite(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    execSqlite(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    registerOracleFunctions(db, host);
    registerOracleOperators(db);
    registerScriptSqlFunctions(db);
    registerJsonSqlFunctions(db);
    activity.registerTables(db);
    StorageViews::registerFunctions(db);
    TypeAttributeViews::registerFunctions(db);
    for (const QString &statement : CatalogSchema::viewStatements())
        execSqlite(db, statement);
    auto guard = std::make_unique<CatalogGuard>(db, &externalTables);
    guard->readSchema();
    return guard;
}

ReaderConnection::ReaderConnection(EmulatorDatabase &database, const EmulatorSession &session, const QString &path)
    : m_database(database)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        throw OracleError::fromCode(1157, QStringLiteral("cannot identify/lock data file %1 - %2").arg(path, reason));
    }
    try {
        m_catalogGuard = prepareEmulatorConnection(m_db, this, database.activity(), database.externalTableNames());
        // What only the shared connection can answer is removed, so that a query using it fails to
        // compile here and runs there.
        for (const char *function : {"ORA_NEXTVAL", "ORA_CURRVAL"})
            sqlite3_create_function_v2(m_db, function, 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The same for the shared connection's own tables (the sessions, the instance's state).
        QStringList temporaryTables;
        for (SqliteStatement table(m_db, QStringLiteral("SELECT name FROM sqlite_temp_schema WHERE type = 'table'")); table.next();)
            temporaryTables.append(table.value(0).toString());
        for (const QString &table : temporaryTables)
            execSqlite(m_db, QStringLiteral("DROP TABLE temp.") + quotedIdentifier(table));
        execSqlite(m_db, QStringLiteral("PRAGMA query_only = ON"));
    } catch (...) {
        m_catalogGuard.reset();
        sqlite3_close_v2(m_db);
        throw;
    }
    answerFor(&session);
    // A reader meets a lock only while the shared connection rebuilds the log's index, which is short.
    sqlite3_busy_timeout(m_db, 5000);
}

void ReaderConnection::answerFor(const EmulatorSession *session)
{
    m_session = session;
    if (session)
        sqlite3_progress_handler(m_db, 1000, readerBreakHandler, const_cast<EmulatorSession *>(session));
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

ReaderConnection::~ReaderConnection()
{
    m_catalogGuard.reset();
    sqlite3_close_v2(m_db);
}

QString ReaderConnection::currentUser() const
{
    return m_session->user();
}

qint64 ReaderConnection::currentUserId() const
{
    return EmulatorDatabase::userIdIn(m_db, m_session->user());
}

QString ReaderConnection::nlsDateFormat() const
{
    return m_session->nlsDateFormat();
}

QString ReaderConnection::nlsTimestampFormat() const
{
    return m_session->nlsTimestampFormat();
}

qint64 ReaderConnection::nextSequenceValue(const QString &, const QString &)
{
    throw OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [emulator]"));
}

qint64 ReaderConnection::currentSequenceValue(const QString &schema, const QString &name)
{
    return nextSequenceValue(schema, name);
}

QVariant ReaderConnection::userEnvironment(const QString &parameter) const
{
    return m_database.environmentOf(*m_session, parameter);
}

qint64 ReaderConnection::sessionCallCount(qint64 sid) const
{
    return m_database.sessionCallCount(sid);
}

QDateTime ReaderConnection::currentTime() const
{
    return m_database.clock().wallTime();
}

bool ReaderConnection::currentUserHoldsRole(const QString &role) const
{
    return m_database.holdsRole(m_session->user(), role);
}
