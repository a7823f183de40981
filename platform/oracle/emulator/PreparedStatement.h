#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/RowSource.h"
#include "platform/oracle/emulator/SqlRewriter.h"
#include "platform/oracle/emulator/StatementKind.h"

#include <memory>
#include <vector>

struct sqlite3_stmt;
class DmlSequence;
class EmulatorSession;
class ErrorLoggingDml;

// One statement of a session, parsed and ready to run: queries and DML go to SQLite through the
// rewriter; DDL, PL/SQL blocks, transaction and session statements to their handlers.
// Every call expects the database lock to be held by the caller.
class PreparedStatement
{
public:
    // Raises the parse errors of queries and DML with their offsets.
    PreparedStatement(EmulatorSession &session, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    bool isQuery() const { return m_kind.family == StatementKind::Query; }
    int sqlFunctionCode() const { return m_kind.sqlFunctionCode; }
    qint64 rowsProcessed() const { return m_rowsProcessed; }
    // The rows a DML statement's RETURNING clause gave on its last run.
    const QList<DriverRow> &returnedRows() const { return m_returned; }

    // Runs it; a query returns its rows (valid while this statement lives and is not run again).
    std::unique_ptr<RowSource> execute(std::vector<BindValue> &binds, ExecuteMode mode);
    // Ends a query early, so that SQLite holds nothing open for it.
    void finish();
    // DML with LOG ERRORS: writes the rows its last run logged again, after an enclosing rollback.
    void writeErrorLogAgain() const;

private:
    void checkTransactionStatement() const;
    void compile();
    void bind(const std::vector<BindValue> &binds, bool describeOnly);
    void runDml();
    void runTransactionStatement();
    void runSessionStatement();

    EmulatorSession &m_session;
    QString m_sql;
    SqlTokens m_tokens;
    StatementKind m_kind;
    RewrittenSql m_rewritten;
    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<DmlSequence> m_sequence; // MERGE and multi-table INSERT, run as several statements
    std::unique_ptr<ErrorLoggingDml> m_errorLogging; // DML with LOG ERRORS, run a row at a time
    qint64 m_rowsProcessed = 0;
    QList<DriverRow> m_returned;
};
