/*
 * Stands in for an Oracle driver without a database. A FakeDriver makes connections, these make
 * cursors, and all of them work on one FakeServer, which the test scripts beforehand and inspects
 * afterwards. They hold plain references, so the server must outlive them, and a cursor must not
 * outlive its connection, whose transaction and lost-connection flags it shares.
 */
#pragma once

#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleDriver.h"
#include "platform/oracle/driver/OracleError.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// A scripted server for the layer's own tests: it records statements, can lose the connection,
// block a statement until a break, and answer queries with given rows.
struct FakeServer
{
    // Guards the journal, the logons, the two failure counters and breakRequested; the atomic
    // counters are updated without it.
    std::mutex mutex;
    std::condition_variable breakSignal;
    // Stays set until a waiting statement takes it, so a break sent before the wait begins is not
    // lost.
    bool breakRequested = false;

    QStringList journal;              // executed statements, in order
    QList<ConnectParams> logons;      // every logon attempt
    int failNextLogons = 0;           // so many logons fail with a lost connection
    int loseNextStatements = 0;        // so many statements find the connection gone
    std::atomic<int> callsInside = 0;
    // Highest value callsInside has reached; 1 means that no two statements overlapped.
    std::atomic<int> mostCallsInside = 0;
    std::atomic<int> cursorsFreed = 0;
    std::atomic<int> cursorsFreedDuringACall = 0; // while another statement was inside the server

    // Statement text -> handler run at execute; it may throw or fill out binds.
    std::function<void(const QString &sql, std::vector<BindValue> &binds)> onExecute;
    // Served to every query whatever its text, and read without the mutex, so set them before
    // statements run.
    QList<ColumnInfo> columns;
    QList<DriverRow> rows;
};

class FakeCursor : public DriverCursor
{
public:
    FakeCursor(FakeServer &server, bool &inTransaction, bool &dead)
        : m_server(server)
        , m_inTransaction(inTransaction)
        , m_dead(dead)
    {
    }
    ~FakeCursor() override
    {
        // The cursor's own call has left by now, so a count above zero means another statement is
        // running.
        if (m_server.callsInside > 0)
            ++m_server.cursorsFreedDuringACall;
        ++m_server.cursorsFreed;
    }

    void prepare(const QString &sql) override { m_sql = sql; }
    bool isQuery() const override { return m_sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive); }

    void execute(std::vector<BindValue> &binds, ExecuteMode) override
    {
        // Counted before the mutex is taken, so a call still waiting for it is seen as overlapping
        // too.
        const int inside = ++m_server.callsInside;
        int most = m_server.mostCallsInside;
        // Raises the maximum without a lock. A failed exchange reloads most: with inside at 3,
        // finding 2 there tries again, finding 4 ends the loop.
        while (inside > most && !m_server.mostCallsInside.compare_exchange_weak(most, inside)) {
        }
        // Lowers the count on every way out, the throws below included. Declared before the lock,
        // it runs after the mutex is released.
        struct Leave
        {
            FakeServer &server;
            ~Leave() { --server.callsInside; }
        } leave{m_server};

        std::unique_lock lock(m_server.mutex);
        // Tested before the scripted loss, so a connection already dead does not use up one of
        // loseNextStatements.
        if (m_dead)
            throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
        if (m_server.loseNextStatements > 0) {
            --m_server.loseNextStatements;
            // This statement reports the loss and is not journaled; later ones on the same
            // connection get the not-connected error instead.
            m_dead = true;
            throw OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
        }
        m_server.journal.append(m_sql);
        if (m_sql == QLatin1String("wait for break")) {
            // Waiting releases the mutex, which lets breakCall() on another thread take it and set
            // the flag. The predicate ignores wake-ups without a break.
            m_server.breakSignal.wait(lock, [this] { return m_server.breakRequested; });
            // Cleared so that the next waiting statement is not cancelled by the same break.
            m_server.breakRequested = false;
            throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
        }
        if (m_server.onExecute) {
            // The handler runs without the mutex, so it may block or use the server itself without
            // a deadlock. If it throws, the statement is already in the journal but opens no
            // transaction.
            lock.unlock();
            m_server.onExecute(m_sql, binds);
        }
        for (const char *dml : {"insert", "update", "delete"})
            if (m_sql.startsWith(QLatin1StringView(dml), Qt::CaseInsensitive))
                m_inTransaction = true;
        // Running the cursor again serves the rows from the first one.
        m_fetched = 0;
    }

    ArrayExecuteResult executeArray(const std::vector<ArrayBind> &binds) override
    {
        // Each row passes through execute(), so it gets its own journal entry and meets the
        // scripted failures, and it counts as one row processed.
        return executeRowByRow(binds, [this](std::vector<BindValue> &row) {
            execute(row, ExecuteMode::Normal);
            return qint64(1);
        });
    }

    QList<ColumnInfo> columns() const override { return m_server.columns; }

    int fetch(int maxRows, QList<DriverRow> &rows) override
    {
        // Appends to the caller's list and returns how many rows it added: with five rows and
        // maxRows 2 the calls give 2, 2, 1, then 0 at the end.
        const int count = std::min<int>(maxRows, int(m_server.rows.size()) - m_fetched);
        rows.append(m_server.rows.mid(m_fetched, count));
        m_fetched += count;
        return count;
    }

    std::optional<OracleError> warning() const override { return std::nullopt; }
    int sqlFunctionCode() const override { return isQuery() ? 4 : 0; }
    qint64 rowsProcessed() const override { return m_fetched; }
    void close() override {}

private:
    FakeServer &m_server;
    // Both flags live in the connection, so what one cursor sets, its other cursors and the
    // connection see.
    bool &m_inTransaction;
    bool &m_dead;
    QString m_sql;
    int m_fetched = 0;
};

class FakeConnection : public DriverConnection
{
public:
    explicit FakeConnection(FakeServer &server)
        : m_server(server)
    {
    }

    std::unique_ptr<DriverCursor> createCursor() override
    {
        return std::make_unique<FakeCursor>(m_server, m_inTransaction, m_dead);
    }
    std::optional<OracleError> logonWarning() const override { return std::nullopt; }
    QString serverVersion() override { return QStringLiteral("19.0.0.0.0"); }
    void ping() override
    {
        if (m_dead)
            throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
    }
    void setAutoCommit(bool) override {}
    void commit() override { m_inTransaction = false; }
    void rollback() override { m_inTransaction = false; }
    bool inTransaction() const override { return m_inTransaction; }
    void changePassword(const QString &, const QString &, const QString &) override {}
    void breakCall() override
    {
        const std::lock_guard lock(m_server.mutex);
        m_server.breakRequested = true;
        // Wakes all waiting statements, but the first to take the flag clears it and the others
        // wait on.
        m_server.breakSignal.notify_all();
    }

private:
    FakeServer &m_server;
    bool m_inTransaction = false;
    // Never reset: after a loss only a new connection from the driver works again.
    bool m_dead = false;
};

class FakeDriver : public OracleDriver
{
public:
    explicit FakeDriver(FakeServer &server)
        : m_server(server)
    {
    }

    QString name() const override { return QStringLiteral("fake"); }

    std::unique_ptr<DriverConnection> connect(const ConnectParams &params, LogonBreak &) override
    {
        const std::lock_guard lock(m_server.mutex);
        // Recorded before the scripted failure: with failNextLogons at 2, the third attempt
        // succeeds and logons holds three entries.
        m_server.logons.append(params);
        if (m_server.failNextLogons > 0) {
            --m_server.failNextLogons;
            throw OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
        }
        return std::make_unique<FakeConnection>(m_server);
    }

private:
    FakeServer &m_server;
};
