#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/sql/StatementKind.h"

#include <functional>
#include <memory>

class EmulatorSession;
class PreparedStatement;
class RowSource;
struct ScriptedResponse;

// A statement handle of an emulator session. A staged response that matches the text answers in
// place of the database.
class EmulatorCursor : public DriverCursor
{
public:
    explicit EmulatorCursor(std::shared_ptr<EmulatorSession> session);
    // Already open on `rows` (a REF CURSOR).
    EmulatorCursor(std::shared_ptr<EmulatorSession> session, std::unique_ptr<PreparedStatement> statement, std::unique_ptr<RowSource> rows);
    ~EmulatorCursor() override;

    void prepare(const QString &sql) override;
    bool isQuery() const override;
    void execute(std::vector<BindValue> &binds, ExecuteMode mode = ExecuteMode::Normal) override;
    ArrayExecuteResult executeArray(const std::vector<ArrayBind> &binds) override;
    QList<ColumnInfo> columns() const override;
    int fetch(int maxRows, QList<DriverRow> &rows) override;
    std::optional<OracleError> warning() const override { return m_warning; }
    int fetchInto(int maxRows, RowSink &sink) override;
    int sqlFunctionCode() const override;
    qint64 rowsProcessed() const override;
    void close() override;

private:
    void answer(const ScriptedResponse &response, std::vector<BindValue> &binds);
    void startExecute();
    // Runs the statement once the call holds the database.
    void runStatement(std::vector<BindValue> &binds, ExecuteMode mode);
    void commitWhenAutomatic();
    // Runs a plain query of a session outside a transaction on its reader connection, without the
    // database lock; false (nothing run) when it must run on the shared connection.
    bool executeOnReader(std::vector<BindValue> &binds);
    int fetchRows(const std::function<int()> &fetch);
    // Frees the open rows, and the statement unless `keepStatement`, under the database lock.
    // Never refused and never raises: on the GUI thread, when another thread holds the lock, a
    // worker frees them (statement included) once it may, so the GUI thread never waits for the lock.
    void release(bool keepStatement) noexcept;
    void freeHeld(bool keepStatement);

    // Shared: a cursor may outlive its connection.
    std::shared_ptr<EmulatorSession> m_sessionOwner;
    EmulatorSession &m_session;
    QString m_sql;
    StatementKind m_kind;
    std::unique_ptr<PreparedStatement> m_statement;
    std::unique_ptr<RowSource> m_rows;
    qint64 m_rowsProcessed = 0;
    bool m_onReader = false; // m_rows come from the reader connection
    std::optional<OracleError> m_warning;
};
