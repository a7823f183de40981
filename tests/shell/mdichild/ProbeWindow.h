#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <QFutureWatcher>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

// The smallest task window that runs work: one statement on its session, on a worker, as the SQL
// window will run its text. What it shows in its status bar is kept for the tests.
class ProbeWindow : public TFrmMDIChild
{
public:
    explicit ProbeWindow(const QString &caption, TCreateFormTypeConnect connectOnCreate = cftInSecondThread,
                         bool owned = true)
        : TFrmMDIChild(caption, connectOnCreate, owned)
        , statusBar(new QStatusBar(this))
    {
        sWindowCaptionFull = QStringLiteral("Probe Window - ");
        sWindowCaptionShort = QStringLiteral("P - ");
        SetPanelCaption(caption, false);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addWidget(statusBar);
        CreateStatusbarExecutionIndicator(*statusBar);
        SetCanExecute(true);
    }

    ~ProbeWindow() override { m_run.waitForFinished(); }

    void ExecuteSQL() override
    {
        StartExecution();
        startExecutionClock();
        OraQuery1.setSql(statement);
        // Marked running as a window's run is, so that what the window reads at once waits for its end.
        m_runScope = std::make_unique<SessionRunScope>(OraSession1, windowTitle());
        m_run = runOnWorker([this]() -> QString {
            try {
                OraQuery1.execute();
                return {};
            } catch (const OracleError &failure) {
                return failure.message();
            }
        });
        auto *watcher = new QFutureWatcher<QString>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            watcher->deleteLater();
            error = watcher->result();
            OraQuery1.close();
            m_runScope.reset();
            if (error.isEmpty() && !statement.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                SetCanCommitRollback(true);
            stopExecutionClock();
            SetCanExecute(true);
            SetCanBreak(false);
        });
        watcher->setFuture(m_run);
    }

    void BreakSQL() override
    {
        ++breaks;
        OraSession1->breakExec();
    }
    void SetStatusBarStatus(const QString &msg) override { status = msg; }
    void SetStatusBarTimer(double seconds) override { timer = seconds; }

    OracleQuery &serviceQuery() { return OraQuery1; }
    using TFrmMDIChild::executionClockRunning;
    using TFrmMDIChild::TimerSQLExecuteTimer;

    QString statement;
    QString error;
    QString status;
    double timer = 0;
    int breaks = 0;
    QStatusBar *statusBar;

private:
    QFuture<QString> m_run;
    std::unique_ptr<SessionRunScope> m_runScope;
};
