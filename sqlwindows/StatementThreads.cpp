#include "sqlwindows/StatementThreads.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

QThreadPool &statementThreads()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool(QCoreApplication::instance());
        // Windows run statements side by side; a statement that waits on the server must never hold
        // up another window's.
        threads->setMaxThreadCount(1024);
        return threads;
    }();
    return *pool;
}

void BreakUntilDone(const std::function<void()> &sendBreak, const std::function<bool()> &done)
{
    sendBreak();
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!done())
            sendBreak();
    });
    again.start(100);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
