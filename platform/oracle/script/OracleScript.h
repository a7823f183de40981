#pragma once

#include "platform/oracle/script/ScriptStatement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class OracleError;
class OracleQuery;
class OracleSession;

// What a script does after one of its statements failed.
enum class ScriptErrorAction {
    Fail,     // stop and raise the error; the statements before it stay executed
    Continue, // go on with the next statement
    Abort,    // stop quietly
};

// A script: its text split into statements (ScriptSplitter) and run one by one on a session.
// Statements run on the script's data set when it has one, so that a query's rows can be shown;
// Client line commands (SET, PROMPT, REM, ...) and statements of nothing but comments are not sent.
class OracleScript : public QObject
{
    Q_OBJECT

public:
    using ErrorHandler = std::function<ScriptErrorAction(const ScriptStatement &statement, const OracleError &error)>;
    using StatementHandler = std::function<void(const ScriptStatement &statement)>;

    explicit OracleScript(OracleSession *session = nullptr, QObject *parent = nullptr);
    ~OracleScript() override;

    OracleSession *session() const { return m_session; }
    void setSession(OracleSession *session) { m_session = session; }
    // The query statements run on; by default one of the script's own.
    void setDataSet(OracleQuery *query) { m_dataSet = query; }

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    const QList<ScriptStatement> &statements() const { return m_statements; }

    // Without a handler an error fails the script.
    void setErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }
    // Called after each statement that ran without error.
    void setAfterExecute(StatementHandler handler) { m_afterExecute = std::move(handler); }

    // Runs the statements in order. A raised error's offset lies within the script's text.
    void execute();
    // Ends the running statement with ORA-01013 and runs no further one; callable from any thread.
    void breakExec();

private:
    OracleQuery &dataSet();

    OracleSession *m_session;
    OracleQuery *m_dataSet = nullptr;
    std::unique_ptr<OracleQuery> m_ownDataSet;
    QString m_sql;
    QList<ScriptStatement> m_statements;
    ErrorHandler m_onError;
    StatementHandler m_afterExecute;
    std::atomic<bool> m_breakRequested = false;
};
