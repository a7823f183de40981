#include "platform/oracle/session/SessionGuard.h"

#include "platform/oracle/session/SessionRuns.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace SessionGuard {

namespace {

// Per nesting level of the thread's calls: the window whose run it or an outer one serves.
thread_local std::vector<QString> calls;
// Set while the thread carries out a GUI-thread call: that call's break.
thread_local const std::atomic<bool> *standInFor = nullptr;

} // namespace

bool onGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

bool actsForGuiThread()
{
    return standInFor != nullptr || onGuiThread();
}

GuiStandIn::GuiStandIn(const std::atomic<bool> &broken)
    : m_outer(std::exchange(standInFor, &broken))
{
}

GuiStandIn::~GuiStandIn()
{
    standInFor = m_outer;
}

bool standInBroken()
{
    return standInFor && standInFor->load();
}

void raiseCancelled()
{
    throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
}

Level level()
{
    // Read each time (only GUI-thread calls ask), so that a test can switch it on for itself.
    const QByteArray value = qgetenv("TESMORA_SESSION_GUARD");
    if (value == "strict")
        return Level::Strict;
    return value.isEmpty() || value == "0" ? Level::Off : Level::Runs;
}

void fail(const QString &call)
{
    qFatal("Session guard: the GUI thread would wait for %s, which another thread holds",
           qUtf8Printable(call));
}

void refuse(const QString &runHolder)
{
    throw SessionBusyError(SessionRuns::busyTextFor(runHolder));
}

void enterWorkerCall(const QString &runHolder)
{
    const QString outer = threadRunHolder();
    calls.push_back(outer.isEmpty() ? runHolder : outer);
}

void leaveWorkerCall()
{
    if (!calls.empty())
        calls.pop_back();
}

QString threadRunHolder()
{
    return calls.empty() ? QString() : calls.back();
}

} // namespace SessionGuard
