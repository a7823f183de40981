#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/SessionActivity.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EmulatorDatabase;
class PlsqlSessionState;
class ReaderConnection;
namespace plsql {
class PlsqlTracer;
}

// An in bind by name, for SQL the emulator runs itself.
BindValue inBind(const QString &name, const QVariant &value);
// In binds by name.
std::vector<BindValue> inBinds(const QVariantMap &values);

// One logon to an emulated database: its user, schema and NLS date format, its DBMS_OUTPUT
// buffer, the sequences it has drawn from, and the flags that end a call early (break, lost
// connection). Calls come from one thread at a time; requestBreak() from any.
class EmulatorSession : public std::enable_shared_from_this<EmulatorSession>
{
public:
    EmulatorSession(std::shared_ptr<EmulatorDatabase> database, const QString &user, const QString &program);
    ~EmulatorSession();
    EmulatorSession(const EmulatorSession &) = delete;
    EmulatorSession &operator=(const EmulatorSession &) = delete;

    EmulatorDatabase &database() const { return *m_database; }
    int id() const { return m_id; }
    const QString &user() const { return m_user; }
    const QString &schema() const { return m_schema; }
    void setSchema(const QString &schema) { m_schema = schema; }
    const QString &nlsDateFormat() const { return m_nlsDateFormat; }
    void setNlsDateFormat(const QString &format) { m_nlsDateFormat = format; }
    const QString &nlsTimestampFormat() const { return m_nlsTimestampFormat; }
    void setNlsTimestampFormat(const QString &format) { m_nlsTimestampFormat = format; }

    // PLSQL_CCFLAGS: the conditional compilation flags units compiled in this session see.
    const QString &plsqlCcflags() const { return m_plsqlCcflags; }
    void setPlsqlCcflags(const QString &flags) { m_plsqlCcflags = flags; }
    // PLSQL_DEBUG: units compiled in this session get debug information.
    bool plsqlDebug() const { return m_plsqlDebug; }
    void setPlsqlDebug(bool on) { m_plsqlDebug = on; }

    // What the session does now, as the V$ views show it.
    SessionActivity &activity() const { return *m_activity; }

    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on) { m_autoCommit = on; }

    // Runs one statement to its end as this session; a query's rows are dropped. Used by routines
    // and PL/SQL blocks. Returns the rows processed.
    qint64 execute(const QString &sql, std::vector<BindValue> &binds);
    // The first column of the first row of a query, NULL when there is none.
    QVariant selectValue(const QString &sql, std::vector<BindValue> &binds);

    // The running statement made or compiled a unit or view with errors: it succeeds with ORA-24344.
    void warnOfCompilationErrors() { m_warning = OracleError::fromCode(24344, QStringLiteral("success with compilation error")); }
    // The warning the running statement succeeds with; taking it clears it.
    std::optional<OracleError> takeWarning() { return std::exchange(m_warning, std::nullopt); }

    // DBMS_OUTPUT
    void enableOutput(bool on) { m_outputEnabled = on; }
    void put(const QString &text);
    void newLine();
    // The next complete line, or nothing.
    std::optional<QString> takeLine();

    // The sequence values this session drew, for CURRVAL.
    QHash<QString, qint64> &sequenceValues() { return m_sequenceValues; }
    // Package variables of the routines served by handlers, by "PACKAGE.NAME".
    QVariantMap &packageState() { return m_packageState; }

    // The PL/SQL interpreter's state in this session (compiled units, package state, triggers);
    // null until the interpreter first runs here.
    PlsqlSessionState *plsqlState() const { return m_plsqlState.get(); }
    void setPlsqlState(std::unique_ptr<PlsqlSessionState> state);
    // How many trigger bodies run now, nested in one another.
    int triggerDepth() const { return m_triggerDepth; }
    void setTriggerDepth(int depth) { m_triggerDepth = depth; }
    // Sees each PL/SQL statement this session runs; null when none.
    plsql::PlsqlTracer *plsqlTracer() const { return m_plsqlTracer; }
    void setPlsqlTracer(plsql::PlsqlTracer *tracer) { m_plsqlTracer = tracer; }

    // The session's own connection for its reads outside a transaction, opened on first use; raises
    // OracleError when it cannot be opened.
    ReaderConnection &readerConnection();

    // --- call control ---
    // Marks a call as running; a break then ends it. Raises ORA-03114 when the session is dead.
    void beginCall();
    void endCall();
    // Whether the session's transaction was open when its last call that held the database ended;
    // only its own calls begin or end it (a kill ends the session too), so it holds until its next.
    bool inTransactionAfterLastCall() const { return m_inTransactionAfterCall; }
    void noteTransactionAfterCall(bool open) { m_inTransactionAfterCall = open; }
    void requestBreak();
    bool breakRequested() const { return m_breakRequested; }
    // Raises ORA-01013 when a break came in, the session's end when another session ended it.
    void checkBreak() const;
    // Waits `ms` of the database clock, shown as `shownAs`, or until a break (then raises ORA-01013) or
    // the session's end.
    void sleep(int ms, const SessionWait &shownAs);
    // Another session killed (ORA-00028) or disconnected (ORA-03113) this one: a running wait ends,
    // the session shows KILLED, and its next call (or the running one, when it noticed) raises the
    // error and ends it.
    void endBy(int errorCode);
    // The connection is gone: the work of the transaction is lost, every later call fails.
    void loseConnection();
    bool isLost() const { return m_lost; }
    // Another session ended this one, which has not been told yet.
    bool wasEnded() const { return m_endedWith != 0; }
    // The connection logged off: cursors that outlive it fail their calls with ORA-03114.
    void endSession() { m_lost = true; }

private:
    std::shared_ptr<EmulatorDatabase> m_database;
    int m_id;
    QString m_user;
    QString m_schema;
    QString m_nlsDateFormat = QStringLiteral("DD-MON-RR");
    QString m_nlsTimestampFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
    QString m_plsqlCcflags;
    bool m_plsqlDebug = false;
    bool m_autoCommit = false;
    bool m_outputEnabled = false;
    QStringList m_outputLines;
    QString m_outputPartial;
    QHash<QString, qint64> m_sequenceValues;
    std::optional<OracleError> m_warning;
    QVariantMap m_packageState;
    plsql::PlsqlTracer *m_plsqlTracer = nullptr;
    std::unique_ptr<PlsqlSessionState> m_plsqlState;
    std::shared_ptr<SessionActivity> m_activity;
    int m_triggerDepth = 0;
    std::unique_ptr<ReaderConnection> m_reader;

    std::atomic<int> m_callDepth{0}; // calls nest: a block's work may run as calls of its own
    std::atomic<bool> m_breakRequested{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_inTransactionAfterCall{false};
    std::atomic<int> m_endedWith{0}; // the error code another session ended this one with
    mutable std::atomic<bool> m_endRaised{false};
    OracleError endError() const;
    // An ended session, once told, is no longer one of the database's.
    void leaveDatabase();
};
