// Find Database Objects on staged dictionaries: a view-text search over 20,000 views of which 2,000
// name the text (search_ms, target under 2,000 ms; peak_rss_mb, target under 300 MB), and expanding a
// result row with 5,000 hit lines into its source panels (expand_ms, target under 300 ms).
#include "core/messages/Messages.h"
#include "core/preferences/TDM_Pref.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "objects/find/FindDetailArea.h"
#include "objects/find/FoundRows.h"
#include "objects/find/ObjectSearch.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/TDM.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

constexpr int kViews = 20'000;
// Must divide kViews evenly: 20,000 / 2,000 puts the text in every tenth view.
constexpr int kHitViews = 2'000;
constexpr int kHitLines = 5'000;
constexpr int kLineStep = 10; // hits far enough apart that no two ranges merge
// Must match the number of ranges the detail area puts in one statement, or the staged batches and
// the statements drift apart. 5,000 hits make 10 batches.
constexpr int kRangesPerStatement = 500;

// Linux gives ru_maxrss in kilobytes, so 262,144 becomes 256 MB. It is the peak of the whole
// process since its start and never falls, so the staged dictionary counts too.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

ScriptedResponse stagedViews()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("from\\s+sys\\.user_views"), QRegularExpression::CaseInsensitiveOption);
    response.columns = {"OWNER", "VIEW_NAME", "TEXT"};
    response.rows.reserve(kViews);
    for (int i = 0; i < kViews; ++i) {
        // Views 0, 10, 20 and so on select salary, the others amount; nothing else in the text or
        // the names contains the searched word.
        const QString column = i % (kViews / kHitViews) == 0 ? QStringLiteral("salary") : QStringLiteral("amount");
        QString text = QStringLiteral("select e.employee_id,\n       e.first_name,\n       e.last_name,\n       e.%1,\n"
                                      "       d.department_name\n  from employees e\n  join departments d on d.id = e.dept_id\n"
                                      " where e.status = 'A'").arg(column);
        response.rows.append({QStringLiteral("BENCH"), QStringLiteral("VIEW_%1").arg(i, 5, 10, QLatin1Char('0')), text});
    }
    return response;
}

// The lines the detail area asks for, one response per statement of 500 ranges.
QList<ScriptedResponse> stagedLines(int context)
{
    QList<ScriptedResponse> responses;
    for (int first = 0; first < kHitLines; first += kRangesPerStatement) {
        ScriptedResponse response;
        response.pattern = QRegularExpression(QStringLiteral("from sys\\.user_source where"), QRegularExpression::CaseInsensitiveOption);
        response.columns = {"LINE", "TEXT"};
        // All ten responses share one pattern. Limiting each to a single use lets the next
        // statement get the next batch of lines rather than the first one again.
        response.times = 1;
        for (int hit = first; hit < first + kRangesPerStatement; ++hit) {
            const int line = (hit + 1) * kLineStep;
            for (int n = line - context; n <= line + context; ++n)
                response.rows.append({n, QStringLiteral("    v_total := v_total + salary_of(%1);\n").arg(n)});
        }
        responses.append(response);
    }
    return responses;
}

// Measures two separate steps: the search fills rows from the staged views, while the expansion
// shows a hand-built row that does not come from that search.
void BM_FindObjects(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    EmulatorDatabase &database = bench.database();
    TDM &dm = bench.dm();

    FindOptions options;
    options.text = QStringLiteral("salary");
    options.user = QStringLiteral("BENCH");
    // Only the view text is searched, not the object names.
    options.findInNames = false;
    options.kinds = {QStringLiteral("CBViews")};

    QString lines;
    // Builds the list ";10;20;...;50000", closed by a last semicolon below, so each number has a
    // separator on both sides. Cnt must equal the number of entries.
    for (int hit = 1; hit <= kHitLines; ++hit)
        lines += u';' + QString::number(hit * kLineStep);
    FoundRow bigRow;
    bigRow.Owner = QStringLiteral("BENCH");
    bigRow.Name = QStringLiteral("BIG_PKG");
    bigRow.Type = QStringLiteral("PACKAGE BODY");
    bigRow.Lines = lines + u';';
    bigRow.Cnt = kHitLines;
    constexpr int linesPerHit = 5;

    // The window reads its lines on the main session, as in single-session mode.
    Preferences().setBoolean(QStringLiteral("RBMultiSession"), false);
    Preferences().setBoolean(QStringLiteral("RBSingleSession"), true);
    TFrmFindDatabaseObjects window(false);
    window.resize(1000, 700);
    window.show();

    double searchMs = 0;
    double expandMs = 0;
    int found = 0;
    for (auto _ : state) {
        // Staged anew in each iteration, because the loop ends by clearing all responses, and
        // before the clock starts, so that building 20,000 rows is not measured.
        database.responses().add(stagedViews());
        FoundRows rows;
        std::atomic<bool> stop = false;
        ObjectSearch search(&dm.OraSessionMain);
        QElapsedTimer searchClock;
        searchClock.start();
        // Runs on this thread and returns when the search is done; stop is never set, so nothing
        // cuts it short.
        search.run(options, rows, {}, stop);
        searchMs = searchClock.nsecsElapsed() / 1e6;
        found = rows.count();

        for (const ScriptedResponse &response : stagedLines(linesPerHit / 2))
            database.responses().add(response);
        QElapsedTimer expandClock;
        expandClock.start();
        window.detailArea().showRow(bigRow, QStringLiteral("BENCH"), linesPerHit);
        // Inside the clock, so that the layout and painting that showRow leaves pending count as
        // part of the expansion.
        QApplication::processEvents();
        expandMs = expandClock.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(window.detailArea().hitCount());
        // Empties the panels so that the next iteration expands into an empty area again.
        window.detailArea().clear();
        database.responses().clear();
    }
    // The times are those of the last iteration, while the memory peak covers the whole run.
    state.counters["search_ms"] = searchMs;
    state.counters["search_ratio_to_target"] = searchMs / 2000.0;
    state.counters["rows_found"] = found;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["peak_ratio_to_target"] = peakRssMb() / 300.0;
    state.counters["expand_ms"] = expandMs;
    state.counters["expand_ratio_to_target"] = expandMs / 300.0;
}
// With two iterations the reported times come from the second, after the first has paid any
// one-time costs.
BENCHMARK(BM_FindObjects)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
