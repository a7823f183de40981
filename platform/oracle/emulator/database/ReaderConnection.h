#pragma once

#include "platform/oracle/emulator/sqlite/SqlFunctions.h"

#include <QString>
#include <memory>

struct sqlite3;
class CatalogGuard;
class ExternalTableNames;
class EmulatorDatabase;
class EmulatorSession;
class ServerActivity;

// Prepares a connection to an emulated database as each one needs it: Oracle's quoting and LIKE,
// foreign keys, the Oracle functions (answering through `host`) and operators, the tables reading
// the sessions' `activity`, the dictionary views and the guard over the catalog, which it returns.
std::unique_ptr<CatalogGuard> prepareEmulatorConnection(sqlite3 *db, SqlFunctionHost *host, ServerActivity &activity,
                                                        const ExternalTableNames &externalTables);

// A session's own connection, on which its plain queries outside a transaction run beside the other
// sessions' work, without the database lock: in WAL mode it reads the last commit whatever
// transaction the shared connection holds. It never writes. The SQL functions on it answer for its
// session; sequences, the handlers' routines, stored functions, users' views over the dictionary and
// the temporary tables of the sessions and the instance exist only on the shared connection, so a
// query using them does not compile here and runs there.
class ReaderConnection : public SqlFunctionHost
{
public:
    // Raises OracleError when the file cannot be opened.
    ReaderConnection(EmulatorDatabase &database, const EmulatorSession &session, const QString &path);
    ~ReaderConnection() override;
    ReaderConnection(const ReaderConnection &) = delete;
    ReaderConnection &operator=(const ReaderConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    // The session its functions and breaks answer for; null while a pool keeps it.
    void answerFor(const EmulatorSession *session);

    QString currentUser() const override;
    qint64 currentUserId() const override;
    QString nlsDateFormat() const override;
    QString nlsTimestampFormat() const override;
    // Not on this connection: a query drawing from a sequence runs on the shared one.
    qint64 nextSequenceValue(const QString &schema, const QString &name) override;
    qint64 currentSequenceValue(const QString &schema, const QString &name) override;
    // NULL: a session with an open transaction reads on the shared connection.
    QVariant localTransactionId() const override { return {}; }
    QVariant userEnvironment(const QString &parameter) const override;
    qint64 sessionCallCount(qint64 sid) const override;
    // Asks the database's grants, under its lock.
    bool currentUserHoldsRole(const QString &role) const override;
    QDateTime currentTime() const override;

private:
    const EmulatorDatabase &m_database;
    const EmulatorSession *m_session = nullptr;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<CatalogGuard> m_catalogGuard;
};
