// The object browser with 100,000 staged tables under "<ALL USERS>": how long from expanding the
// Tables folder to a painted tree (counter tree_fill_ms, target under 900 ms), the longest stall
// of the event loop meanwhile (max_stall_ms, target under 50 ms), and one RefreshObjectState after
// a compile (refresh_state_ms, target under 1 ms).
#include "core/preferences/TDM_Pref.h"
#include "core/settings/PreferenceFiles.h"
#include "objects/browser/TFrmFilterUsers.h"
#include "objects/browser/TFrmObjects.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include "BenchLocations.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kTables = 100'000;

ScriptedResponse stagedTables()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("from sys\\.all_tables"),
                                          QRegularExpression::CaseInsensitiveOption);
    response.columns = {"OWNER", "TABLE_NAME", "TEMPORARY", "IOT_TYPE", "PARTITIONED", "TABLESPACE_NAME",
                        "LOGGING", "PCT_FREE", "PCT_USED", "INI_TRANS", "MAX_TRANS"};
    response.rows.reserve(kTables);
    for (int i = 0; i < kTables; ++i) {
        response.rows.append({QStringLiteral("OWNER%1").arg(i % 50), QStringLiteral("TABLE_%1").arg(i, 6, 10, QLatin1Char('0')),
                              "N", QVariant(), "NO", "USERS", "YES", 10, 0, 1, 255});
    }
    return response;
}

void BM_TreeFill(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchLocations locations(dir.path());
    TDM_Pref pref(locations);
    pref.LoadTables();
    registerStoreServices();
    auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    database->responses().add(stagedTables());
    auto driver = std::make_shared<EmulatorDriver>();
    driver->addDatabase(QStringLiteral("Demo"), database);
    DriverRegistry::registerDriver(driver);
    TDM dm;
    TDM_SPR spr;
    dm.OraSessionMain.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    dm.OraSessionMain.connect();
    dm.User = QStringLiteral("DEMO");
    TFrmFilterUsers filter;
    TFrmObjects browser(filter);
    browser.resize(400, 800);
    browser.show();
    browser.CBUsersList->setCurrentText(QStringLiteral("<ALL USERS>"));

    ObjectNode *tables = nullptr;
    for (const auto &node : browser.model().root()->children) {
        if (node->data.ObjectType == wjTables)
            tables = node.get();
    }
    double fillMs = 0;
    double maxStallMs = 0;
    double refreshMs = 0;
    for (auto _ : state) {
        browser.TVObjects->collapse(browser.model().indexOf(tables));
        QElapsedTimer total;
        total.start();
        browser.RefreshNodeRecords(tables);
        browser.TVObjects->expand(browser.model().indexOf(tables));
        QElapsedTimer stall;
        while (!browser.isIdle()) {
            stall.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            maxStallMs = std::max(maxStallMs, stall.nsecsElapsed() / 1e6);
        }
        browser.TVObjects->viewport()->repaint();
        fillMs = total.nsecsElapsed() / 1e6;

        QElapsedTimer refresh;
        refresh.start();
        browser.RefreshObjectState(wjTable, QStringLiteral("OWNER7"), QStringLiteral("TABLE_050007"), true);
        refreshMs = refresh.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(tables->children.size());
    }
    state.counters["tree_fill_ms"] = fillMs;
    state.counters["tree_fill_ratio_to_target"] = fillMs / 900.0;
    state.counters["max_stall_ms"] = maxStallMs;
    state.counters["refresh_state_ms"] = refreshMs;
    state.counters["nodes"] = double(tables->children.size());
    DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
