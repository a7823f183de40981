// The Export Tables window on 50,000 staged ALL_TABLES rows: F5 to a filled grid (list_ms, target under
// 500 ms) and the longest the event loop went without serving a 5 ms timer meanwhile (max_stall_ms,
// target under 50 ms).
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "tools/export/TFrmExportTables.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kTables = 50'000;
constexpr int kLoadTimeoutMs = 60'000;

ScriptedResponse stagedTables()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("from sys\\.all_tables"), QRegularExpression::CaseInsensitiveOption);
    response.columns = {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COMMENTS")};
    response.rows.reserve(kTables);
    for (int i = 0; i < kTables; ++i)
        response.rows.append({QStringLiteral("OWNER_%1").arg(i / 1000, 2, 10, QLatin1Char('0')),
                              QStringLiteral("TABLE_%1").arg(i, 6, 10, QLatin1Char('0')),
                              i % 3 ? QVariant() : QVariant(QStringLiteral("Rows of business area %1").arg(i % 97))});
    response.times = 1;
    return response;
}

// Runs the event loop until the window says its list has loaded.
void waitForList(TFrmExportTables &window)
{
    QEventLoop loop;
    QObject::connect(&window, &TFrmExportTables::tablesListLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLoadTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_TableList(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    EmulatorDatabase &database = bench.database();

    TFrmExportTables window;
    window.UserForFind = QStringLiteral("<ALL USERS>");
    window.resize(1200, 800);
    window.show();
    waitForList(window);
    double listMs = 0;
    qint64 maxStallMs = 0;
    for (auto _ : state) {
        database.responses().add(stagedTables());
        GuiStallMeter stalls;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(&window, &f5);
        waitForList(window);
        listMs = clock.nsecsElapsed() / 1e6;
        stalls.stop();
        maxStallMs = stalls.maxStallMs();
        if (window.MT_ExpTables.recordCount() != kTables)
            qFatal("the grid holds %d rows", window.MT_ExpTables.recordCount());
        database.responses().clear();
    }
    state.counters["list_ms"] = listMs;
    state.counters["list_ratio_to_target"] = listMs / 500.0;
    state.counters["max_stall_ms"] = double(maxStallMs);
    state.counters["max_stall_ratio_to_target"] = double(maxStallMs) / 50.0;
}
BENCHMARK(BM_TableList)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
