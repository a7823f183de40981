#include "platform/oracle/emulator/driver/EmulatorCursor.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/ReaderConnection.h"
#include "platform/oracle/emulator/database/SessionActivity.h"
#include "platform/oracle/emulator/driver/CallScope.h"
#include "platform/oracle/emulator/driver/ResultCursor.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/tasks/WorkerThreads.h"

namespace {

QVariantMap inValues(const std::vector<BindValue> &binds)
{
    QVariantMap values;
    for (const BindValue &bind : binds) {
        if (bind.direction != BindDirection::Out)
            values.insert(bind.name, bind.value);
    }
    return values;
}

bool isArrayDml(const StatementKind &kind)
{
    return kind.family == StatementKind::Dml && kind.sqlFunctionCode != 35;
}

bool changesData(const StatementKind &kind)
{
    return kind.family == StatementKind::Dml || kind.family == StatementKind::Plsql;
}

} // namespace

EmulatorCursor::EmulatorCursor(std::shared_ptr<EmulatorSession> session)
    : m_sessionOwner(std::move(session))
    , m_session(*m_sessionOwner)
{
}

EmulatorCursor::EmulatorCursor(std::shared_ptr<EmulatorSession> session, std::unique_ptr<PreparedStatement> statement, std::unique_ptr<RowSource> rows)
    : m_sessionOwner(std::move(session))
    , m_session(*m_sessionOwner)
    , m_statement(std::move(statement))
    , m_rows(std::move(rows))
{
    m_kind.family = StatementKind::Query;
    m_kind.sqlFunctionCode = 4;
}

EmulatorCursor::~EmulatorCursor()
{
    m_session.activity().closeCursor(this);
    release(false);
}

void EmulatorCursor::release(bool keepStatement) noexcept
{
    if (!SessionGuard::onGuiThread()) {
        const EmulatorDatabase::Lock lock(m_session.database(), &m_session);
        freeHeld(keepStatement);
        return;
    }
    const EmulatorDatabase::Lock lock(m_session.database(), &m_session, std::try_to_lock);
    if (lock.owns()) {
        freeHeld(keepStatement);
        return;
    }
    // The statement goes too: the next execute prepares it again from the text.
    startOnWorker([session = m_sessionOwner, rows = std::shared_ptr<RowSource>(std::move(m_rows)),
                   statement = std::shared_ptr<PreparedStatement>(std::move(m_statement))]() mutable {
        const EmulatorDatabase::Lock lock(session->database(), session.get());
        rows.reset();
        statement.reset();
    });
}

void EmulatorCursor::freeHeld(bool keepStatement)
{
    m_rows.reset();
    if (keepStatement && m_statement)
        m_statement->finish();
    else
        m_statement.reset();
}

void EmulatorCursor::prepare(const QString &sql)
{
    close();
    CallScope call(m_session);
    call.lock();
    m_statement.reset();
    m_sql = sql;
    if (m_session.database().activity().isTracking())
        m_session.activity().openCursor(this, sql);
    // What the statement is, from its leading words: a large one is read whole only once, below.
    m_kind = CallScope::oracleErrorsOnly([&] { return classifyStatement(leadingTokens(sql, 32)); });
    if (m_session.database().responses().matches(sql))
        return;
    try {
        m_statement = CallScope::oracleErrorsOnly([&] { return std::make_unique<PreparedStatement>(m_session, sql); });
    } catch (const OracleError &error) {
        call.record(sql, m_kind.sqlFunctionCode, error.code());
        throw;
    }
}

bool EmulatorCursor::isQuery() const
{
    return m_kind.family == StatementKind::Query;
}

void EmulatorCursor::execute(std::vector<BindValue> &binds, ExecuteMode mode)
{
    CallScope call(m_session);
    startExecute();
    if (mode == ExecuteMode::Normal)
        call.activity().executes(m_sql, m_kind.sqlFunctionCode);
    try {
        if (mode == ExecuteMode::Normal) {
            if (const auto response = m_session.database().responses().take(m_sql)) {
                answer(*response, binds);
                call.record(m_sql, m_kind.sqlFunctionCode, 0, inValues(binds));
                return;
            }
        }
        const bool onReader = mode == ExecuteMode::Normal && m_kind.family == StatementKind::Query && executeOnReader(binds);
        if (!onReader) {
            call.lock();
            CallScope::oracleErrorsOnly([&] {
                runStatement(binds, mode);
                if (mode == ExecuteMode::Normal)
                    commitWhenAutomatic();
            });
        }
    } catch (const OracleError &error) {
        call.record(m_sql, m_kind.sqlFunctionCode, error.code(), inValues(binds));
        throw;
    }
    if (mode == ExecuteMode::Normal) {
        call.record(m_sql, m_kind.sqlFunctionCode, 0, inValues(binds));
        call.activity().executed(m_rowsProcessed);
    }
}

void EmulatorCursor::startExecute()
{
    m_rows.reset();
    m_onReader = false;
    m_rowsProcessed = 0;
    m_session.takeWarning();
    m_warning.reset();
}

void EmulatorCursor::runStatement(std::vector<BindValue> &binds, ExecuteMode mode)
{
    if (!m_statement)
        m_statement = std::make_unique<PreparedStatement>(m_session, m_sql);
    if (changesData(m_kind) || m_statement->locksRows())
        m_session.database().runWaitingOnLocks(m_session, [&] { m_rows = m_statement->execute(binds, mode); });
    else
        m_rows = m_statement->execute(binds, mode);
    m_rowsProcessed = m_statement->rowsProcessed();
    m_warning = m_session.takeWarning();
}

void EmulatorCursor::commitWhenAutomatic()
{
    if (m_session.autoCommit() && changesData(m_kind))
        m_session.database().commit(m_session.id());
}

bool EmulatorCursor::executeOnReader(std::vector<BindValue> &binds)
{
    if (!m_statement || !m_session.database().readsApart(m_session))
        return false;
    // The session's own calls are serialised, so it cannot begin a transaction before the query runs.
    return CallScope::oracleErrorsOnly([&] {
        sqlite3 *reader = nullptr;
        try {
            reader = m_session.readerConnection().handle();
        } catch (const OracleError &) {
            return false; // the shared connection serves when the file cannot be opened again
        }
        if (!m_statement->compileOnReader(reader))
            return false;
        m_session.checkBreak();
        m_rows = m_statement->execute(binds, ExecuteMode::Normal, PreparedStatement::Connection::Reader);
        m_onReader = true;
        return true;
    });
}

ArrayExecuteResult EmulatorCursor::executeArray(const std::vector<ArrayBind> &binds)
{
    if (!isArrayDml(m_kind))
        throw notArrayDmlError();
    std::vector<BindValue> firstRow = arrayRowCount(binds) > 0 ? arrayRow(binds, 0) : std::vector<BindValue>();
    // All rows go in one call, as a server takes an array execute: one lock, one journal entry.
    CallScope call(m_session);
    startExecute();
    call.activity().executes(m_sql, m_kind.sqlFunctionCode);
    ArrayExecuteResult result;
    try {
        if (const auto response = m_session.database().responses().take(m_sql)) {
            answer(*response, firstRow);
            result.rowsProcessed = m_rowsProcessed;
        } else {
            call.lock();
            result = executeRowByRow(binds, [this](std::vector<BindValue> &row) {
                m_session.checkBreak();
                CallScope::oracleErrorsOnly([&] { runStatement(row, ExecuteMode::Normal); });
                return m_rowsProcessed;
            });
            CallScope::oracleErrorsOnly([this] { commitWhenAutomatic(); });
        }
    } catch (const OracleError &error) {
        call.record(m_sql, m_kind.sqlFunctionCode, error.code(), inValues(firstRow));
        throw;
    }
    call.record(m_sql, m_kind.sqlFunctionCode, result.errors.empty() ? 0 : result.errors.front().error.code(), inValues(firstRow));
    m_rowsProcessed = result.rowsProcessed;
    call.activity().executed(m_rowsProcessed);
    return result;
}

void EmulatorCursor::answer(const ScriptedResponse &response, std::vector<BindValue> &binds)
{
    if (response.delayMs > 0)
        m_session.sleep(response.delayMs, {QStringLiteral("SQL*Net message to client"), QStringLiteral("Network")}); // a slow server
    if (response.loseConnection) {
        m_session.loseConnection();
        throw OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
    }
    if (response.errorCode != 0)
        throw OracleError::fromCode(response.errorCode, response.errorText, response.errorOffset);
    for (BindValue &bind : binds) {
        for (auto out = response.outBinds.cbegin(); out != response.outBinds.cend(); ++out) {
            if (out.key().compare(bind.name, Qt::CaseInsensitive) == 0)
                bind.value = oracleValue(out.value(), bind.type, LobForm::Content);
        }
    }
    if (!response.columns.isEmpty()) {
        m_kind.family = StatementKind::Query;
        m_kind.sqlFunctionCode = 4;
        m_rows = BufferedRows::fromValues(response.columns, response.rows);
    }
    m_rowsProcessed = response.rowsProcessed;
}

QList<ColumnInfo> EmulatorCursor::columns() const
{
    return m_rows ? m_rows->columns() : QList<ColumnInfo>();
}

int EmulatorCursor::fetch(int maxRows, QList<DriverRow> &rows)
{
    return fetchRows([&] { return m_rows->fetch(maxRows, rows); });
}

int EmulatorCursor::fetchInto(int maxRows, RowSink &sink)
{
    return fetchRows([&] { return m_rows->fetchInto(maxRows, sink); });
}

int EmulatorCursor::fetchRows(const std::function<int()> &fetch)
{
    if (!m_rows)
        return 0;
    CallScope call(m_session);
    call.activity().fetches(m_sql, m_kind.sqlFunctionCode);
    if (m_onReader) // a read on the session's own connection steps without the database lock
        m_session.checkBreak();
    else
        call.lock();
    const int fetched = CallScope::oracleErrorsOnly(fetch);
    call.activity().fetched(fetched);
    m_rowsProcessed += fetched;
    return fetched;
}

int EmulatorCursor::sqlFunctionCode() const
{
    return m_kind.sqlFunctionCode;
}

qint64 EmulatorCursor::rowsProcessed() const
{
    return m_rowsProcessed;
}

void EmulatorCursor::close()
{
    if (!m_rows)
        return;
    m_onReader = false;
    release(true);
}

std::unique_ptr<DriverCursor> makeOpenCursor(EmulatorSession &session, std::unique_ptr<PreparedStatement> statement,
                                             std::unique_ptr<RowSource> rows)
{
    return std::make_unique<EmulatorCursor>(session.shared_from_this(), std::move(statement), std::move(rows));
}
