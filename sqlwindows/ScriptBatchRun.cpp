#include "sqlwindows/ScriptBatchRun.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/tasks/WorkerThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace {

const QEvent::Type BatchFinishedEvent = QEvent::Type(QEvent::registerEventType());

// A failure stays visible when its error has no text.
QString failureText(const QString &message)
{
    return message.isEmpty() ? QStringLiteral(" ") : message;
}

} // namespace

ScriptBatchRun::ScriptBatchRun(OracleQuery &query, QStringList statements, bool stopAtError,
                               QObject *parent)
    : QObject(parent)
    , m_query(query)
    , m_statements(std::move(statements))
    , m_stopAtError(stopAtError)
{
}

ScriptBatchRun::~ScriptBatchRun()
{
    if (!m_done)
        return;
    requestBreak();
    m_done->wait();
}

void ScriptBatchRun::start()
{
    m_done = std::make_shared<std::latch>(1);
    startOnWorker([this, done = m_done] {
        runAll();
        done->count_down();
    });
}

void ScriptBatchRun::requestBreak()
{
    m_break = true;
    if (m_running >= 0 && !m_finished) {
        try {
            m_query.breakExec();
        } catch (const std::exception &) {
            // The statement ends anyway; the run stops before the next one.
        }
    }
}

QList<BatchOutcome> ScriptBatchRun::takeOutcomes()
{
    const QMutexLocker lock(&m_outcomesLock);
    return std::exchange(m_outcomes, {});
}

bool ScriptBatchRun::event(QEvent *event)
{
    if (event->type() != BatchFinishedEvent)
        return QObject::event(event);
    Q_EMIT finished();
    return true;
}

void ScriptBatchRun::runAll()
{
    for (int index = 0; index < m_statements.size(); ++index) {
        if (m_break)
            break;
        m_running = index;
        BatchOutcome outcome = runOne(index);
        m_running = -1;
        const bool failed = !outcome.error.isEmpty();
        {
            const QMutexLocker lock(&m_outcomesLock);
            m_outcomes.append(std::move(outcome));
        }
        if (failed && m_stopAtError)
            break;
    }
    m_finished = true;
    QCoreApplication::postEvent(this, new QEvent(BatchFinishedEvent));
}

BatchOutcome ScriptBatchRun::runOne(int index)
{
    BatchOutcome outcome;
    outcome.index = index;
    QElapsedTimer clock;
    clock.start();
    try {
        m_query.close();
        m_query.setSql(m_statements.at(index));
        m_query.execute();
        outcome.sqlFunctionCode = m_query.sqlFunctionCode();
        outcome.rowsProcessed = m_query.rowsProcessed();
        if (m_query.warning())
            outcome.warning = m_query.warning()->message();
    } catch (const OracleError &error) {
        outcome.error = failureText(error.message());
        outcome.errorOffset = error.offset();
    } catch (const std::exception &error) {
        outcome.error = failureText(QString::fromUtf8(error.what()));
    }
    outcome.timeOfExecution = clock.nsecsElapsed() / 100'000;
    return outcome;
}
