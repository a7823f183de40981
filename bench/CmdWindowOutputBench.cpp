// A 100,000-row query printed by the command window, against fetching the same rows into a memory
// table, measured in the same run. The query runs as the window runs it: on its worker thread, while
// the GUI thread applies the output to the console in batches; timed until the last batch is on the
// console. The three are timed in alternating rounds and the fastest round of each counts, so that a
// burst of load on the machine during one of them does not decide a ratio:
//   console_ratio_to_memtable  query to the console (the editor, in its batches) / memory-table fetch
//   spool_ratio_to_memtable    the same with a spool to a file / memory-table fetch
// (targets under 2 each).

#include "BenchDatabase.h"
#include "GuiBenchmarkMain.h"
#include "MemTableFetch.h"
#include "cmdwindow/CmdHost.h"
#include "cmdwindow/CmdScreen.h"
#include "cmdwindow/TCmdEngine.h"
#include "cmdwindow/TCmdExecThread.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

constexpr int rowCount = 100'000;
constexpr int kRounds = 5;
const QString rowsQuery = QStringLiteral("select * from big");

class NoHost : public CmdHost
{
public:
    ResolvedObject resolveObject(const QString &) override { return {}; }
    bool editText(QString &) override { return false; }
    bool openObject(const QString &, const ResolvedObject &) override { return false; }
    void connectSession(const ConnectParams &) override {}
    void disconnectSession() override {}
    void settingsChanged() override {}
};

class DemoFixture
{
public:
    DemoFixture()
    {
        for (const QString &sql :
             {QStringLiteral("create table big (id number(9), amount number(12,2), created date, name varchar2(20), "
                             "note varchar2(40))"),
              QStringLiteral("insert into big with recursive n(i) as (select 1 from dual union all select i + 1 from n "
                             "where i < %1) select i, i * 0.25, sysdate, 'NAME_' || mod(i, 977), 'COMMENT ' || i from n")
                  .arg(rowCount),
              QStringLiteral("commit")}) {
            OracleQuery query(&session());
            query.setSql(sql);
            query.execute();
        }
    }

    OracleSession &session() { return m_database.session(); }

private:
    BenchDatabase m_database;
};

DemoFixture &demo()
{
    static DemoFixture *fixture = new DemoFixture;
    return *fixture;
}

// Seconds a run of the query takes until its last row is on the console (and in the spool file).
double consoleSeconds(bool spool)
{
    QTemporaryDir folder;
    SyntaxEditor editor;
    CmdScreen screen(editor);
    NoHost host;
    TCmdEngine engine(demo().session(), screen, host);
    screen.flush();
    QString script = QStringLiteral("set arraysize 1000\n");
    if (spool)
        script += QStringLiteral("spool ") + folder.filePath(QStringLiteral("out.lst")) + u'\n';
    script += rowsQuery + QStringLiteral(";\n");
    if (spool)
        script += QStringLiteral("spool off\n");
    QElapsedTimer timer;
    timer.start();
    TCmdExecThread run(engine, script, false, &demo().session(), QStringLiteral("Command Window"));
    QEventLoop loop;
    QObject::connect(&run, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    run.start();
    loop.exec();
    run.wait();
    screen.flush();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (editor.lines() < rowCount)
        qFatal("the console did not get every row");
    return seconds;
}

void BM_QueryToConsole(benchmark::State &state)
{
    demo();
    // Warm-up: the database's pages are read once, and the process has run a worker thread, as the
    // program always has (the C library's locks cost more from then on, for the anchor too).
    consoleSeconds(false);
    for (auto _ : state) {
        double anchor = std::numeric_limits<double>::max();
        double console = anchor;
        double spooled = anchor;
        for (int round = 0; round < kRounds; ++round) {
            anchor = std::min(anchor, memTableFetchSeconds(demo().session(), rowsQuery));
            console = std::min(console, consoleSeconds(false));
            spooled = std::min(spooled, consoleSeconds(true));
        }
        state.SetIterationTime(console);
        state.counters["memtable_s"] = anchor;
        state.counters["console_s"] = console;
        state.counters["spool_s"] = spooled;
        state.counters["console_ratio_to_memtable"] = console / anchor;
        state.counters["spool_ratio_to_memtable"] = spooled / anchor;
    }
}

} // namespace

BENCHMARK(BM_QueryToConsole)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
