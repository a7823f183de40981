#pragma once

// statements/: one statement of a session prepared and run: queries and DML on SQLite (MERGE,
// multi-table INSERT, LOG ERRORS, DML on tables with triggers) and EXPLAIN PLAN. DDL goes to ddl/;
// PL/SQL blocks and trigger bodies to the interpreter through PlsqlEngine. Includes ddl/ and below.

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/statements/CursorExpressions.h"
#include "platform/oracle/emulator/statements/RowLockClause.h"
#include "platform/oracle/emulator/statements/TriggeredDml.h"

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class DmlSequence;
class EmulatorSession;
class ErrorLoggingDml;
class StatementRunner;

// One statement of a session, parsed and ready to run: queries and DML go to SQLite through the
// rewriter; DDL, PL/SQL blocks, transaction and session statements to their handlers.
// Every call expects the database lock to be held by the caller.
class PreparedStatement
{
public:
    // Whether DML fires the table's triggers: not for the emulator's own row-at-a-time changes.
    enum class Triggers { Fire, Skip };

    // Raises the parse errors of queries and DML with their offsets.
    PreparedStatement(EmulatorSession &session, const QString &sql, Triggers triggers = Triggers::Fire);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    bool isQuery() const { return m_kind.family == StatementKind::Query; }
    // Whether it locks rows (SELECT ... FOR UPDATE, LOCK TABLE), and so may wait for them.
    bool locksRows() const { return m_rowLock.has_value(); }
    int sqlFunctionCode() const { return m_kind.sqlFunctionCode; }
    qint64 rowsProcessed() const { return m_rowsProcessed; }
    // The rows a DML statement's RETURNING clause gave on its last run.
    const QList<DriverRow> &returnedRows() const { return m_returned; }

    // Compiles a query on `reader`, a session's own connection, too; false when it cannot run there:
    // it locks rows, opens CURSOR expressions, or calls what only the shared connection has (the
    // handlers' routines, stored functions, sequences). Needs no database lock.
    bool compileOnReader(sqlite3 *reader);
    // Runs it; a query returns its rows (valid while this statement lives and is not run again). On
    // the reader connection (after compileOnReader) a query runs without the database lock.
    enum class Connection { Shared, Reader };
    std::unique_ptr<RowSource> execute(std::vector<BindValue> &binds, ExecuteMode mode, Connection connection = Connection::Shared);
    // Ends a query early, so that SQLite holds nothing open for it.
    void finish();
    // DML with LOG ERRORS: writes the rows its last run logged again, after an enclosing rollback.
    void writeErrorLogAgain() const;

private:
    void checkTransactionStatement() const;
    void compile();
    void prepareSqlite();
    void bind(sqlite3_stmt *statement, const std::vector<BindValue> &binds, bool describeOnly);
    std::unique_ptr<RowSource> runQuery(std::vector<BindValue> &binds, bool describeOnly, Connection connection);
    void runDml();
    void lockRows(const std::vector<BindValue> &binds);
    // Runs DML on a table with triggers through them; false when the table has none.
    bool runTriggered(std::vector<BindValue> &binds);
    void runAsWritten(std::vector<BindValue> &binds);
    // A trigger's body cannot end the transaction (COMMIT, ROLLBACK, DDL).
    void checkNotInTrigger() const;
    void runTransactionStatement();
    void runSessionStatement();

    EmulatorSession &m_session;
    Triggers m_triggers;
    QString m_sql;
    SqlTokens m_tokens;
    StatementKind m_kind;
    RewrittenSql m_rewritten;
    sqlite3_stmt *m_statement = nullptr;
    QStringList m_parameterNames; // of m_statement's placeholders
    sqlite3 *m_reader = nullptr; // the connection m_readerStatement runs on
    sqlite3_stmt *m_readerStatement = nullptr;
    std::unique_ptr<DmlSequence> m_sequence; // MERGE and multi-table INSERT, run as several statements
    std::unique_ptr<ErrorLoggingDml> m_errorLogging; // DML with LOG ERRORS, run a row at a time
    std::optional<TriggeredDml::Target> m_triggerTarget; // the table DML changes, for its triggers
    std::unique_ptr<TriggeredDml> m_triggered;
    QList<CursorExpression> m_cursors; // a query's CURSOR(subquery) columns
    std::optional<RowLockClause> m_rowLock;
    quint64 m_triggeredGeneration = 0;
    qint64 m_rowsProcessed = 0;
    QList<DriverRow> m_returned;
};

// Runs a query and reads all its rows, so that SQLite holds nothing open for it afterwards.
QList<DriverRow> allRows(PreparedStatement &query, std::vector<BindValue> &binds);

// Statements as the database and its sessions run them.
const StatementRunner &preparedStatementRunner();
