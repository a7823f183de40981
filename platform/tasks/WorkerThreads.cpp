#include "platform/tasks/WorkerThreads.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace {

// As many tasks as the program could ever have waiting at once; a task beyond it would queue.
constexpr int kMaxWorkerThreads = 4096;

} // namespace

QThreadPool &workerThreads()
{
    static QMutex creation;
    static QPointer<QThreadPool> pool;
    const QMutexLocker lock(&creation);
    if (!pool) {
        // Children are made on their parent's thread only; a pool first asked for elsewhere lives on.
        QCoreApplication *application = QCoreApplication::instance();
        const bool onApplicationThread = application && application->thread() == QThread::currentThread();
        pool = new QThreadPool(onApplicationThread ? application : nullptr);
        pool->setMaxThreadCount(kMaxWorkerThreads);
    }
    return *pool;
}

void startOnWorker(std::function<void()> work)
{
    workerThreads().start(std::move(work));
}
