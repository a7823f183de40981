// The scheduler job editor's log tab over a job with 100,000 log rows on Demo:
//   log_first_page_ms           from showing the Log tab to its first 100 rows shown (target: under 100 ms)
//   log_filtered_first_page_ms  the same after Refresh with a log-id filter (target: under 100 ms)
// Run with --benchmark_repetitions=5 for min and median.

#include "BigRows.h"
#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "editors/scheduler/JobLogPage.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kLogRows = 100000;
constexpr int kFilterFrom = kLogRows / 2;

DemoProgram &program()
{
    static DemoProgram *demo = [] {
        auto *made = new DemoProgram;
        made->bare(QStringLiteral("begin dbms_scheduler.create_job('BIG_JOB', 'PLSQL_BLOCK', 'begin null; end;'); end;"));
        // Runs leave their log rows where no statement writes: they go straight into the catalog, a
        // minute apart, after the seed's own rows.
        execSqlite(made->database().handle(),
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO emu_scheduler_log (LOG_DATE, OWNER, JOB_NAME, JOB_CLASS, OPERATION, STATUS, "
                                  "RUN_DURATION) SELECT datetime('2026-01-01', '+' || i || ' minutes'), 'DEMO', 'BIG_JOB', "
                                  "'DEFAULT_JOB_CLASS', 'RUN', 'SUCCEEDED', '+000 00:00:01' FROM n")
                       .arg(kLogRows));
        return made;
    }();
    return *demo;
}

// Processes events until the log grid shows its first page, then lets it paint.
int waitForFirstPage(const JobLogPage &log)
{
    while (log.grid().model() == nullptr || log.grid().model()->rowCount() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    return log.grid().model()->rowCount();
}

void BM_LogFirstPage(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        auto *editor = new TFrmEditorDBMS_Scheduler_Job(QStringLiteral("bench"), true);
        editor->LoadObject(wjJob, QStringLiteral("DEMO"), QStringLiteral("BIG_JOB"), {}, false, false);
        editor->showEditor();
        while (!editor->isLoadComplete())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        JobLogPage &log = editor->log();

        QElapsedTimer timer;
        timer.start();
        editor->tabs().setCurrentWidget(&log);
        const int shown = waitForFirstPage(log);
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;

        log.filter().setText(QString::number(kFilterFrom));
        timer.restart();
        log.findChild<QToolButton *>(QStringLiteral("sbRefreshLog"))->click();
        const int filtered = waitForFirstPage(log);
        const double filteredMs = double(timer.nsecsElapsed()) / 1e6;

        state.SetIterationTime(firstMs / 1000);
        state.counters["log_first_page_ms"] = firstMs;
        state.counters["log_filtered_first_page_ms"] = filteredMs;
        const qint64 newest = log.query().value(log.query().fieldByName(QStringLiteral("LOG_ID")).index()).toLongLong();
        if (shown != 100 || filtered != 100 || newest < kLogRows)
            state.SkipWithError("the log did not show its newest 100 rows");
        editor->RemoveCloseCheck();
        delete editor->parentWidget();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LogFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->ComputeStatistics("min", minimum);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
