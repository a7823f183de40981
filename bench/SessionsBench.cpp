// The Sessions window on 1,000 staged V$SESSION rows: F5 to a filled grid (refresh_ms, target under
// 100 ms), and 200 row moves 20 ms apart on the Statistics tab, after which the details load once
// (detail_queries, target 1).
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "tools/sessions/TFrmSessions.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kSessions = 1'000;
constexpr int kRowMoves = 200;
constexpr int kMoveGapMs = 20;

ScriptedResponse stagedSessions()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("from v\\$session where"), QRegularExpression::CaseInsensitiveOption);
    response.columns = {"SID", "SERIAL#", "USERNAME", "STATUS", "OSUSER", "MACHINE", "PROGRAM", "MODULE", "LOGON_TIME",
                        "SQL_ADDRESS", "SQL_HASH_VALUE", "USER#"};
    response.rows.reserve(kSessions);
    for (int i = 0; i < kSessions; ++i)
        response.rows.append({i + 1, 1000 + i, QStringLiteral("USER_%1").arg(i % 40), QStringLiteral("INACTIVE"),
                              QStringLiteral("os%1").arg(i % 7), QStringLiteral("host-%1").arg(i % 13),
                              QStringLiteral("tesmora"), QStringLiteral("module %1").arg(i % 5),
                              QStringLiteral("2026-12-16 10:00:00"), QStringLiteral("00000000DEADBEEF"), 4242, i % 40});
    return response;
}

void waitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, ms);
        QThread::msleep(1);
    }
}

void BM_Sessions(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    EmulatorDatabase &database = bench.database();
    Preferences().setBoolean(QStringLiteral("RBMultiSession"), false);
    Preferences().setBoolean(QStringLiteral("RBSingleSession"), true);

    TFrmSessions window;
    window.resize(1200, 800);
    window.show();
    double refreshMs = 0;
    int detailLoads = 0;
    for (auto _ : state) {
        database.responses().add(stagedSessions());
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(&window, &f5);
        QApplication::processEvents();
        refreshMs = clock.nsecsElapsed() / 1e6;
        if (window.MT_Sessions.recordCount() != kSessions)
            qFatal("the grid holds %d rows", window.MT_Sessions.recordCount());

        window.PCSessionInfo->setCurrentIndex(int(SessionDetail::Statistics));
        OracleQuery &statistics = window.detailQuery(SessionDetail::Statistics);
        detailLoads = 0;
        const QMetaObject::Connection counting = QObject::connect(&statistics, &DataSet::stateChanged, [&](DataSetState s) {
            if (s == DataSetState::Browse)
                ++detailLoads;
        });
        for (int move = 1; move <= kRowMoves; ++move) {
            window.DBGridSesseions->setCurrentIndex(window.DBGridSesseions->model()->index(move, 0));
            waitMs(kMoveGapMs);
        }
        waitMs(300);
        QObject::disconnect(counting);
        window.PCSessionInfo->setCurrentIndex(int(SessionDetail::Hide));
        database.responses().clear();
    }
    state.counters["refresh_ms"] = refreshMs;
    state.counters["refresh_ratio_to_target"] = refreshMs / 100.0;
    state.counters["detail_queries"] = detailLoads;
}
BENCHMARK(BM_Sessions)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
