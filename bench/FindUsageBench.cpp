// Find usage on a table with 2,000 staged dependents of 500 source lines each: how long from the
// search's start to the filled tree (counter tree_fill_ms, target under 2,000 ms). The source view is
// staged as the server answers the filtered query: the lines whose text holds the name, 25 of each
// unit's 500, of which the whole-word test keeps 16.
#include "core/preferences/TDM_Pref.h"
#include "objects/usage/TFrmFindUsage.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/TDM.h"

#include "BenchLocations.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

constexpr int kDependents = 2000;
constexpr int kLinesPerUnit = 500;
constexpr int kNamingEvery = 20;    // lines holding the name
constexpr int kFalseMatchEvery = 3; // of those, "employees_hist" and the like

QString unitName(int i)
{
    return QStringLiteral("PROC_%1").arg(i, 5, 10, QLatin1Char('0'));
}

ScriptedResponse stagedDependents()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("_dependencies where referenced_owner"),
                                          QRegularExpression::CaseInsensitiveOption);
    response.columns = {"OWNER", "NAME", "TYPE"};
    for (int i = 0; i < kDependents; ++i)
        response.rows.append({QStringLiteral("DEMO"), unitName(i), QStringLiteral("PROCEDURE")});
    return response;
}

// The filtered source lines of the units of one IN list, which starts with unit `first`.
ScriptedResponse stagedSources(int first, int count)
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("_source where \\(owner, name, type\\) in \\(\\('DEMO','")
                                          + unitName(first) + u'\'');
    response.columns = {"OWNER", "NAME", "TYPE", "LINE", "TEXT"};
    for (int i = first; i < first + count; ++i) {
        for (int line = 1; line <= kLinesPerUnit; line += kNamingEvery) {
            const QString text = (line / kNamingEvery) % kFalseMatchEvery == 0
                                     ? QStringLiteral("    insert into employees_hist select * from dual;\n")
                                     : QStringLiteral("    select count(*) into n from employees e where e.id = p_id;\n");
            response.rows.append({QStringLiteral("DEMO"), unitName(i), QStringLiteral("PROCEDURE"), line, text});
        }
    }
    return response;
}

void BM_FindUsageTreeFill(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchLocations locations(dir.path());
    TDM_Pref pref(locations);
    pref.LoadTables();
    registerStoreServices();
    auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    database->responses().add(stagedDependents());
    for (int first = 0; first < kDependents; first += 1000)
        database->responses().add(stagedSources(first, std::min(1000, kDependents - first)));
    auto driver = std::make_shared<EmulatorDriver>();
    driver->addDatabase(QStringLiteral("Demo"), database);
    DriverRegistry::registerDriver(driver);
    TDM dm;
    dm.OraSessionMain.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    dm.OraSessionMain.connect();
    dm.User = QStringLiteral("DEMO");
    TFrmFindUsage &panel = FrmFindUsage();
    panel.resize(1000, 200);
    panel.show();

    double fillMs = 0;
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        panel.FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), QString(), nullptr);
        panel.VSTFindUsage->viewport()->repaint();
        fillMs = total.nsecsElapsed() / 1e6;
        lines = 0;
        for (int i = 0; i < panel.VSTFindUsage->topLevelItemCount(); ++i)
            lines += panel.VSTFindUsage->topLevelItem(i)->childCount();
    }
    state.counters["tree_fill_ms"] = fillMs;
    state.counters["tree_fill_ratio_to_target"] = fillMs / 2000.0;
    state.counters["dependents"] = panel.VSTFindUsage->topLevelItemCount();
    state.counters["source_lines"] = lines;
    delete &panel;
    DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
}
BENCHMARK(BM_FindUsageTreeFill)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
