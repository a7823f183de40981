#include "shell/datamodules/BreakableCall.h"

#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/mdichild/SessionBusy.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <exception>

namespace {

constexpr int kDialogDelayMs = 400;

} // namespace

void RunWithBreak(OracleSession &session, const QString &holder, const QString &what,
                  const std::function<void()> &work)
{
    AbortWhenSessionBusy(&session);
    const SessionRunScope run(&session, holder);
    std::exception_ptr failure;
    QFutureWatcher<void> watcher;
    QEventLoop ended;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &ended, &QEventLoop::quit);

    QProgressDialog progress(what, QStringLiteral("Break"), 0, 0, QApplication::activeWindow());
    progress.setWindowTitle(holder);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kDialogDelayMs);
    // The Break button, closing the dialog and Escape all break the call; the wait goes on until
    // the worker has ended. A break that finds no call running (the worker between two calls, or
    // not yet in the first) would be lost, so it is repeated until the work ends.
    QTimer breaking;
    breaking.setInterval(100);
    QObject::connect(&breaking, &QTimer::timeout, &breaking, [&session] { session.breakExec(); });
    const auto breakCall = [&session, &breaking] {
        session.breakExec();
        breaking.start();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, breakCall);
    QObject::connect(&progress, &QDialog::rejected, &progress, breakCall);

    watcher.setFuture(runOnWorker([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // A call that ends at once shows no dialog: for a moment the program takes no input but paints,
    // then the dialog offers Break until the work ends.
    QEventLoop moment;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &moment, &QEventLoop::quit);
    QTimer::singleShot(kDialogDelayMs, &moment, &QEventLoop::quit);
    moment.exec(QEventLoop::ExcludeUserInputEvents);
    if (!watcher.isFinished()) {
        progress.show();
        // The worker's end quits the loop; a finish before the loop starts is still delivered to it.
        ended.exec();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ExecuteWithBreak(OracleSession &session, const QString &holder, const QString &what, const QString &statement)
{
    try {
        RunWithBreak(session, holder, what, [&session, &statement] {
            OracleSql sql(&session);
            sql.setSql(statement);
            sql.execute();
        });
    } catch (const OracleError &error) {
        ShowError(statement + QStringLiteral("\n\n") + error.message());
    }
}
