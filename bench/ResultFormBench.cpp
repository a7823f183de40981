// A 1,000,000-row query of 10 mixed columns run in the SQL window on the Demo database and shown in
// its result form, against fetching the same rows into a memory table on the same session in the
// same run. The two are timed alike: in alternating rounds, the fastest round of each counting (a
// busy machine slows single rounds, not the fastest of several):
//   first_page_ms      from Execute to the first page of rows in the grid (target under 15 ms)
//   fetch_all_ratio    Fetch All in the form / the memory-table fetch (target under 1.2)
//   max_frame_ms       the longest repaint of the grid while it scrolls from the top to the bottom
//                      in 100 steps (target under 16 ms)
//   peak_memory_ratio  the most bytes held from the allocator during Fetch All (from the first page
//                      on) / the bytes of the form's own memory table once it holds every row, its
//                      hidden ROWID column included (target under 1.2)
//   peak_to_plain_table_ratio  the same peak / the most bytes held while a memory table is filled
//                      with the query's rows alone (no ROWID column)
//   held_memory_ratio  bytes Fetch All left held / bytes held by that plain memory table
// The memory figures come from a second, untimed pass: sampling the allocator takes its locks.
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include "AllocatedBytes.h"
#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "MemTableFetch.h"
#include "MixedRows.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

#include <limits>
#include <optional>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kScrollSteps = 100;
constexpr int kRounds = 3;
const QString kQuery = QStringLiteral("select * from big");

// Serves the event loop until `done` holds; false after a minute without it.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

double longestScrollFrameMs(DataGrid &grid)
{
    QScrollBar &bar = *grid.verticalScrollBar();
    double longest = 0;
    for (int step = 0; step <= kScrollSteps; ++step) {
        bar.setValue(int(qint64(bar.maximum()) * step / kScrollSteps));
        QElapsedTimer frame;
        frame.start();
        grid.viewport()->repaint();
        longest = std::max(longest, double(frame.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// A SQL window of the main window that ran kQuery, once its first page shows; nullptr when it
// did not show.
TFrmSQLWindow *executeQuery(double &firstPageMs)
{
    auto *window = new TFrmSQLWindow();
    window->ShowInMainWindow();
    window->resize(1200, 900);
    window->editor().setText(kQuery);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    window->ExecuteSQL();
    const bool shown = waitFor([&] {
        TFrmQuerySelectResult *form = window->singleResult();
        return form && form->DBGridSelectResult().model()->rowCount() > 0 && !window->CanBreak();
    });
    firstPageMs = double(timer.nsecsElapsed()) / 1e6;
    return shown ? window : nullptr;
}

// Fetch All in the window's result form; whether every row came.
bool fetchAll(TFrmSQLWindow &window)
{
    TFrmQuerySelectResult &form = *window.singleResult();
    form.tbFetchAllRecordsClick();
    return form.DBGridSelectResult().model()->rowCount() == kRows;
}

void closeWindow(TFrmSQLWindow *window)
{
    window->RemoveCloseCheck();
    delete window->parentWidget();
    QApplication::processEvents();
}

DemoProgram &program()
{
    static DemoProgram *program = [] {
        auto *demo = new DemoProgram;
        demo->bare(QStringLiteral("create table big ") + MixedRows::tableColumns);
        demo->bare(MixedRows::demoInsert(QStringLiteral("big"), kRows));
        demo->bare(QStringLiteral("commit"));
        demo->main().resize(1400, 1000);
        demo->main().show(); // frames are painted only on a visible window
        return demo;
    }();
    return *program;
}

// The timed rounds: the fastest of each measure; the frames are those of the first round's grid,
// painted cold as a user's first scroll is.
struct TimedRounds {
    double anchorSeconds = std::numeric_limits<double>::max();
    double firstPageMs = std::numeric_limits<double>::max();
    double fetchAllSeconds = std::numeric_limits<double>::max();
    double maxFrameMs = 0;
};

// Empty when a round failed, the reason in `error`.
std::optional<TimedRounds> timeRounds(const char *&error)
{
    TimedRounds best;
    for (int round = 0; round < kRounds; ++round) {
        best.anchorSeconds = std::min(best.anchorSeconds, memTableFetchSeconds(program().session(), kQuery));

        double firstPageMs = 0;
        TFrmSQLWindow *window = executeQuery(firstPageMs);
        if (!window) {
            error = "the query's first page did not show";
            return std::nullopt;
        }
        best.firstPageMs = std::min(best.firstPageMs, firstPageMs);
        QElapsedTimer timer;
        timer.start();
        const bool fetched = fetchAll(*window);
        best.fetchAllSeconds = std::min(best.fetchAllSeconds, double(timer.nsecsElapsed()) / 1e9);
        if (!fetched) {
            closeWindow(window);
            error = "Fetch All did not bring every row";
            return std::nullopt;
        }
        if (round == 0)
            best.maxFrameMs = longestScrollFrameMs(window->singleResult()->DBGridSelectResult());
        closeWindow(window);
    }
    return best;
}

void BM_ResultForm(benchmark::State &state)
{
    for (auto _ : state) {
        const char *error = nullptr;
        const std::optional<TimedRounds> timed = timeRounds(error);
        if (!timed) {
            state.SkipWithError(error);
            break;
        }

        double tablePeak = 0;
        double tableHeld = 0;
        {
            PeakAllocation allocation;
            MemTable table;
            fetchIntoMemTable(program().session(), kQuery, table);
            tableHeld = allocation.heldBytes();
            tablePeak = allocation.peakBytes();
        }
        double untimedFirstPageMs = 0;
        TFrmSQLWindow *window = executeQuery(untimedFirstPageMs);
        if (!window) {
            state.SkipWithError("the untimed pass did not show the first page");
            break;
        }
        PeakAllocation allocation;
        if (!fetchAll(*window)) {
            state.SkipWithError("the untimed pass did not bring every row");
            break;
        }
        const double formHeld = allocation.heldBytes();
        const double formPeak = allocation.peakBytes();
        const double formTable = double(window->singleResult()->result().SmartQuery.memoryUsage());
        closeWindow(window);

        state.SetIterationTime(timed->fetchAllSeconds);
        state.counters["memtable_s"] = timed->anchorSeconds;
        state.counters["first_page_ms"] = timed->firstPageMs;
        state.counters["fetch_all_s"] = timed->fetchAllSeconds;
        state.counters["fetch_all_ratio"] = timed->fetchAllSeconds / timed->anchorSeconds;
        state.counters["max_frame_ms"] = timed->maxFrameMs;
        state.counters["memtable_mb"] = tableHeld / 1e6;
        state.counters["form_table_mb"] = formTable / 1e6;
        state.counters["peak_memory_ratio"] = formPeak / formTable;
        state.counters["peak_to_plain_table_ratio"] = formPeak / tablePeak;
        state.counters["held_memory_ratio"] = formHeld / tableHeld;
    }
}
BENCHMARK(BM_ResultForm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
