#include "sqlwindows/export/ExportProgress.h"

#include "platform/grid/export/TDBGridEhExport.h"
#include "platform/oracle/session/SessionRunWait.h"
#include "platform/tasks/WorkerThreads.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>

namespace {

constexpr int ProgressIntervalMs = 100;

} // namespace

bool RunExportWithProgress(QWidget *parent, const OracleSession *session,
                           const std::function<void(const std::function<bool(qint64)> &rowWritten)> &work,
                           const std::function<void()> &onBreak)
{
    std::atomic<qint64> rows{0};
    std::atomic<bool> broken{false};
    std::exception_ptr error;
    QProgressDialog dialog(QStringLiteral("Exporting..."), QStringLiteral("Break"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("ExportProgress"));
    dialog.setWindowTitle(QStringLiteral("Export"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        broken = true;
        if (onBreak)
            onBreak();
    });
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, &dialog,
                     [&] { dialog.setLabelText(QStringLiteral("Exported rows: %1").arg(rows.load())); });
    progress.start(ProgressIntervalMs);

    QFutureWatcher<void> watcher;
    SessionRunWait wait(session);
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &wait, &SessionRunWait::finish);
    watcher.setFuture(runOnWorker([&] {
        try {
            work([&rows, &broken](qint64 written) {
                rows = written;
                return !broken;
            });
        } catch (...) {
            error = std::current_exception();
        }
    }));
    if (!watcher.isFinished())
        wait.exec();
    watcher.waitForFinished();
    if (!error)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const ExportBroken &) {
        return false;
    } catch (...) {
        // A break that ended the server call surfaces as the call's error: the user asked for it.
        if (broken)
            return false;
        throw;
    }
}
