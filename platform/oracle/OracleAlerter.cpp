/*
 * Waits on an Oracle session for alerts or pipe messages and emits a signal for each. start()
 * registers alert names and launches a thread running waitLoop, which polls until m_stopping is
 * set; stop() sets that flag, breaks the running call, joins the thread and then removes the
 * registrations. The session, names, type and interval are shared with that thread without a lock,
 * so set them before start() and leave them alone until stop() returns.
 */
#include "platform/oracle/OracleAlerter.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"

#include <chrono>

namespace {

// Returns the statement's own parameter, not a copy, so the pollers read the results through it
// after execute().
BindValue &outParam(OracleSql &sql, const QString &name, OracleType type, int size = 0)
{
    BindValue &param = sql.paramByName(name);
    param.direction = BindDirection::Out;
    param.type = type;
    param.size = size;
    return param;
}

} // namespace

OracleAlerter::OracleAlerter(QObject *parent)
    : QObject(parent)
{
}

OracleAlerter::~OracleAlerter()
{
    stop();
}

void OracleAlerter::setEventNames(const QString &names)
{
    m_names.clear();
    // "A, ,B " gives the two names A and B; the former list is replaced.
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            m_names.append(trimmed);
}

void OracleAlerter::start()
{
    if (isActive())
        return;
    if (m_names.isEmpty())
        throw OracleError(0, QStringLiteral("No event names are given"));
    // Runs on the caller's thread before the waiting thread exists, so a server error reaches the
    // caller and the alerter stays inactive.
    if (m_type == EventType::Alert)
        runForEachName(QStringLiteral("begin dbms_alert.register(:name); end;"));
    m_stopping = false;
    m_thread = std::make_unique<std::thread>([this] { waitLoop(); });
}

void OracleAlerter::stop()
{
    // After failed() the loop has ended but m_thread is still set, so stop() goes on to join it
    // and remove the alerts.
    if (!isActive())
        return;
    // Set before the break, so that waitLoop can tell the resulting error from a real failure.
    m_stopping = true;
    // A wait runs up to the interval: break it rather than wait it out.
    if (m_session)
        m_session->breakExec();
    // The thread must be done with the session before the removal below runs on it.
    m_thread->join();
    m_thread.reset();
    if (m_type == EventType::Alert) {
        try {
            runForEachName(QStringLiteral("begin dbms_alert.remove(:name); end;"));
        } catch (const OracleError &) {
            // A session that is gone has no registrations left to remove.
        }
    }
}

void OracleAlerter::runForEachName(const QString &text)
{
    OracleSql sql(m_session);
    sql.setSql(text);
    for (const QString &name : std::as_const(m_names)) {
        sql.paramByName(QStringLiteral("name")).value = name;
        sql.execute();
    }
}

void OracleAlerter::waitLoop()
{
    try {
        while (!m_stopping) {
            const bool received = m_type == EventType::Alert ? pollAlerts() : pollPipes();
            // Alerts wait inside the server call, but pipes are read without waiting, so an idle
            // round pauses here. After a message the next round follows at once, which empties a
            // filled pipe quickly.
            if (!received && m_type == EventType::Pipe)
                pause();
        }
    } catch (const OracleError &error) {
        if (!m_stopping) // the break of stop() ends a wait with ORA-01013, which is no failure
            Q_EMIT failed(error.message());
    }
}

bool OracleAlerter::pollAlerts()
{
    OracleSql sql(m_session);
    sql.setSql(QStringLiteral("begin dbms_alert.waitany(:name, :message, :status, :timeout); end;"));
    const BindValue &name = outParam(sql, QStringLiteral("name"), OracleType::String, 128);
    const BindValue &message = outParam(sql, QStringLiteral("message"), OracleType::String, 1800);
    const BindValue &status = outParam(sql, QStringLiteral("status"), OracleType::Integer);
    BindValue &timeout = sql.paramByName(QStringLiteral("timeout"));
    timeout.type = OracleType::Integer;
    timeout.value = m_interval;
    sql.execute();
    // Status 0 means an alert arrived; otherwise the wait timed out and name and message hold
    // nothing to report.
    if (status.value.toInt() != 0)
        return false;
    Q_EMIT eventReceived(name.value.toString(), message.value.toString());
    return true;
}

bool OracleAlerter::pollPipes()
{
    OracleSql sql(m_session);
    sql.setSql(QStringLiteral("begin :status := dbms_pipe.receive_message(:name, 0); "
                              "if :status = 0 then dbms_pipe.unpack_message(:message); end if; end;"));
    const BindValue &status = outParam(sql, QStringLiteral("status"), OracleType::Integer);
    const BindValue &message = outParam(sql, QStringLiteral("message"), OracleType::String, 4096);
    bool received = false;
    // Each round takes at most one message from each pipe, and the zero timeout keeps an empty
    // pipe from holding up the others.
    for (const QString &name : std::as_const(m_names)) {
        sql.paramByName(QStringLiteral("name")).value = name;
        sql.execute();
        if (status.value.toInt() == 0) {
            Q_EMIT eventReceived(name, message.value.toString());
            received = true;
        }
    }
    return received;
}

void OracleAlerter::pause()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(m_interval);
    // Sleeps in short slices because breaking the session's call cannot end a sleep; stop() is
    // noticed after about 50 ms, however long the interval.
    while (!m_stopping && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(50));
}
