#include "platform/oracle/session/BreakableWait.h"

#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/sql/PasswordMask.h"
#include "platform/tasks/WorkerThreads.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QProgressDialog>
#include <QTimer>
#include <QWaitCondition>
#include <exception>
#include <limits>
#include <memory>

namespace BreakableWait {

namespace {

// Calls that end within this wait run as they would in place: nothing else runs meanwhile, so a
// command's calls are not interleaved with queued work (a run starting, a timer's read) unless one
// of them is slow. Short enough that the loop still turns within a third of a second.
constexpr int kQuietMs = 150;
// Until then the program paints and keeps its timers but takes no input; then the dialog shows.
constexpr int kDialogDelayMs = 400;
constexpr int kBreakRepeatMs = 100;

struct Handoff
{
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
    std::exception_ptr failure;
    SessionRunWait *wait = nullptr; // the GUI thread's, while it waits in one
    QString description;
};

thread_local Handoff *servedWait = nullptr;
thread_local int noNestedLoopDepth = 0;

QString shownStatement(const QString &sql)
{
    constexpr int kShownChars = 300;
    const QString text = MaskPasswords(sql).trimmed();
    return text.size() > kShownChars ? text.left(kShownChars) + QStringLiteral("...") : text;
}

// Waits without serving events; true once the work has ended.
bool waitPlainly(Handoff &handoff, QDeadlineTimer deadline)
{
    const QMutexLocker lock(&handoff.mutex);
    while (!handoff.done) {
        if (!handoff.ended.wait(&handoff.mutex, deadline))
            return handoff.done;
    }
    return true;
}

void waitWithBreak(Handoff &handoff, const Naming &naming, const std::function<void()> &breakWork,
                   const OracleSession *markedSession)
{
    SessionRunWait wait(markedSession);
    {
        const QMutexLocker lock(&handoff.mutex);
        if (handoff.done)
            return;
        handoff.wait = &wait;
    }
    const auto leave = [&handoff] {
        const QMutexLocker lock(&handoff.mutex);
        handoff.wait = nullptr;
    };
    try {
        QProgressDialog progress(naming.text, QStringLiteral("Break"), 0, 0, QApplication::activeWindow());
        progress.setWindowTitle(naming.title);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(std::numeric_limits<int>::max());
        QTimer breaking;
        breaking.setInterval(kBreakRepeatMs);
        QObject::connect(&breaking, &QTimer::timeout, &breaking, breakWork);
        const auto breakNow = [&breakWork, &breaking] {
            breakWork();
            breaking.start();
        };
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, breakNow);
        QObject::connect(&progress, &QDialog::rejected, &progress, breakNow);
        const auto showDialog = [&] {
            if (progress.isVisible())
                return;
            {
                const QMutexLocker lock(&handoff.mutex);
                if (!handoff.description.isEmpty())
                    progress.setLabelText(naming.text + QStringLiteral("\n\n") + shownStatement(handoff.description));
            }
            progress.show();
        };
        // The dialog shows from the moment's timer, also when that fires inside another nested loop.
        QTimer moment;
        moment.setSingleShot(true);
        QObject::connect(&moment, &QTimer::timeout, &progress, showDialog);
        moment.start(kDialogDelayMs - kQuietMs);
        if (!wait.exec(QEventLoop::ExcludeUserInputEvents, kDialogDelayMs - kQuietMs)) {
            showDialog();
            wait.exec();
        }
    } catch (...) {
        leave();
        // The work refers to the caller's frame: it must end before that frame goes.
        waitPlainly(handoff, QDeadlineTimer::Forever);
        throw;
    }
    leave();
}

} // namespace

void run(const Naming &naming, const std::function<void()> &work, const std::function<void()> &breakWork,
         const OracleSession *markedSession)
{
    const auto handoff = std::make_shared<Handoff>();
    // A thread of its own at once (the program's worker threads), whatever else waits meanwhile.
    startOnWorker([handoff, &work] {
        servedWait = handoff.get();
        try {
            work();
        } catch (...) {
            handoff->failure = std::current_exception();
        }
        servedWait = nullptr;
        const QMutexLocker lock(&handoff->mutex);
        handoff->done = true;
        handoff->ended.wakeAll();
        if (handoff->wait)
            QMetaObject::invokeMethod(handoff->wait, &SessionRunWait::finish, Qt::QueuedConnection);
    });
    const bool nestedLoop = qobject_cast<QApplication *>(QCoreApplication::instance()) && !NoNestedLoop::active();
    if (!waitPlainly(*handoff, nestedLoop ? QDeadlineTimer(kQuietMs) : QDeadlineTimer(QDeadlineTimer::Forever)))
        waitWithBreak(*handoff, naming, breakWork, markedSession);
    if (handoff->failure)
        std::rethrow_exception(handoff->failure);
}

void describeWork(const QString &text)
{
    if (!servedWait)
        return;
    const QMutexLocker lock(&servedWait->mutex);
    servedWait->description = text;
}

NoNestedLoop::NoNestedLoop()
{
    ++noNestedLoopDepth;
}

NoNestedLoop::~NoNestedLoop()
{
    --noNestedLoopDepth;
}

bool NoNestedLoop::active()
{
    return noNestedLoopDepth > 0;
}

} // namespace BreakableWait
