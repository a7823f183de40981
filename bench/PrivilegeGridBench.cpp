// What the user and role editors' privilege grids cost on a grantee of 50,000 object privileges on
// 10,000 objects (half of them another owner's), min and median of 5 runs:
//   load_privs_ms     LoadPrivs of the privilege rows as the dictionary query returns them
//                     (target: under 300 ms)
//   alter_script_ms   CheckChangePrivileges in alter mode with every object row changed and a tenth
//                     of them removed, rendered (target: under 100 ms)

#include "ProgramBenchmarkMain.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/GranteeScript.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kObjects = 10000;
const char *const kPrivileges[] = {"DEBUG", "DELETE", "INSERT", "SELECT", "UPDATE"};

DdlContext benchContext()
{
    DdlContext context;
    context.user = QStringLiteral("BENCH");
    return context;
}

// The rows in the query's order: by privilege, so one object's rows lie far apart.
QList<QVariantList> privilegeRows()
{
    QList<QVariantList> rows;
    rows.reserve(kObjects * int(std::size(kPrivileges)));
    for (const char *privilege : kPrivileges) {
        for (int object = 0; object < kObjects; ++object)
            rows.append({QString::fromLatin1(privilege), object % 2 ? QStringLiteral("BENCH") : QStringLiteral("OTHER"),
                         QStringLiteral("TABLE_%1").arg(object, 5, 10, QLatin1Char('0')), object % 3 ? QStringLiteral("NO") : QStringLiteral("YES")});
    }
    return rows;
}

GranteeDef everyObjectChanged(GranteeDef def)
{
    for (qsizetype row = def.objects.size() - 1; row >= 0; --row) {
        if (row % 10 == 0) {
            def.objects.removeAt(row);
            continue;
        }
        QString &select = def.objects[row].cells[0];
        select = select == u"YES" ? QStringLiteral("GRANTABLE") : QString();
    }
    return def;
}

struct RunTimes
{
    double min;
    double median;
};

RunTimes timeRuns(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times.at(times.size() / 2)};
}

void BM_PrivilegeGrids(benchmark::State &state)
{
    const QList<QVariantList> rows = privilegeRows();
    const DdlContext context = benchContext();
    for (auto _ : state) {
        GranteeDef loaded;
        const RunTimes load = timeRuns([&] { loaded = LoadPrivs(rows, context); });
        const GranteeDef edited = everyObjectChanged(loaded);
        QString script;
        const RunTimes alter = timeRuns([&] {
            script = RenderDdl(CheckChangePrivileges(loaded, edited, QStringLiteral("APP"), false, GranteeKind::User), context);
        });
        state.SetIterationTime(load.median / 1000);
        state.counters["load_privs_ms"] = load.median;
        state.counters["load_privs_min_ms"] = load.min;
        state.counters["alter_script_ms"] = alter.median;
        state.counters["alter_script_min_ms"] = alter.min;
        if (loaded.objects.size() != kObjects || script.count(QStringLiteral("revoke")) < kObjects / 10)
            state.SkipWithError("the rows were not all loaded or written");
    }
}

} // namespace

BENCHMARK(BM_PrivilegeGrids)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
