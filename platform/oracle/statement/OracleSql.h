#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/sql/SqlCommand.h"

#include <QObject>
#include <optional>

class OracleSession;

// An SQL or PL/SQL statement run for its effect and its out parameters.
class OracleSql : public QObject
{
    Q_OBJECT

public:
    explicit OracleSql(OracleSession *session = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_session(session)
    {
    }

    OracleSession *session() const { return m_session; }
    void setSession(OracleSession *session) { m_session = session; }

    SqlCommand &command() { return m_command; }
    const SqlCommand &command() const { return m_command; }
    void setSql(const QString &sql) { m_command.setSql(sql); }
    BindValue &paramByName(const QString &name) { return m_command.paramByName(name); }

    // A statement that only reads (a block of dictionary look-ups) is repeated after a lost
    // connection where a query would be; others never are.
    void setReadsOnly(bool readsOnly) { m_readsOnly = readsOnly; }

    // Runs the statement on the session; out parameters then hold their values. Raises OracleError,
    // its offset within this statement's own text.
    void execute();

    // Of the last successful execute: its SQL function code and the rows it processed.
    int sqlFunctionCode() const { return m_sqlFunctionCode; }
    qint64 rowsProcessed() const { return m_rowsProcessed; }
    // What it succeeded with, e.g. ORA-24344 (success with compilation error).
    const std::optional<OracleError> &warning() const { return m_warning; }

    // Ends the running execute with ORA-01013; callable from any thread.
    void breakExec();

private:
    OracleSession *m_session;
    SqlCommand m_command;
    int m_sqlFunctionCode = 0;
    qint64 m_rowsProcessed = 0;
    std::optional<OracleError> m_warning;
    bool m_readsOnly = false;
};
