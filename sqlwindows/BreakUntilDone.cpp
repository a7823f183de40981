/*
 * Blocks its caller in a local event loop, so other handlers can run before it returns.
 */
#include "sqlwindows/BreakUntilDone.h"

#include <QCoreApplication>
#include <QTimer>

void BreakUntilDone(const std::function<void()> &sendBreak, const std::function<bool()> &done)
{
    sendBreak();
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!done())
            sendBreak();
    });
    again.start(100);
    // The timer also wakes this wait, so done() is checked again even when nothing else happens.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
