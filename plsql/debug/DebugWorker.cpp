#include "plsql/debug/DebugWorker.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/tasks/WorkerThreads.h"

#include <QMetaObject>
#include <atomic>
#include <latch>

struct DebugWorker::Run
{
    std::atomic<bool> started = false;
    std::latch returned{1};
};

DebugWorker::DebugWorker(QObject &context) : m_context(context) {}

DebugWorker::~DebugWorker()
{
    wait();
}

bool DebugWorker::hasStarted() const
{
    return m_run && m_run->started;
}

void DebugWorker::wait() const
{
    if (m_busy && m_run)
        m_run->returned.wait();
}

void DebugWorker::run(Job job, Done done)
{
    Q_ASSERT(!m_busy);
    m_busy = true;
    auto run = std::make_shared<Run>();
    m_run = run;
    startOnWorker([this, run, job = std::move(job), done = std::move(done)]() mutable {
        run->started = true;
        Outcome outcome;
        try {
            job();
        } catch (const OracleError &error) {
            outcome.error = error.message().isEmpty() ? QStringLiteral("ORA-%1").arg(error.code(), 5, 10, QChar(u'0')) : error.message();
            outcome.errorOffset = error.offset();
        } catch (const std::exception &error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        // `this` is read only on the GUI thread, where the context (owning this worker) still lives.
        QMetaObject::invokeMethod(
            &m_context,
            [this, run, outcome, done = std::move(done)] {
                if (m_run == run)
                    m_busy = false;
                done(outcome);
            },
            Qt::QueuedConnection);
        run->returned.count_down();
    });
}
