// How fast PL/SQL runs on the emulator: a loop of 1,000,000 turns with arithmetic and an IF
// (counter lines_per_s, statements run per second; target 2,000,000), the same loop under the
// profiler against it untraced in the same run (profiled_ratio, the medians of three runs each;
// target <= 2), the same loop debugged without a stop, a debugger attached on another thread and
// letting it run (debug_ratio, target <= 1.3), and a cursor FOR loop over the Demo's 10,000 employees with one UPDATE each
// (target under 0.5 s a run).

#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

struct DemoLogon
{
    EmulatorDriver driver;
    std::unique_ptr<DriverConnection> connection;

    DemoLogon()
    {
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
        connection = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    }

    void run(const QString &block) { run(*connection, block); }

    // Runs a block with `binds` on `on`; gives the binds back with their out values.
    static std::vector<BindValue> run(DriverConnection &on, const QString &block, std::vector<BindValue> binds = {})
    {
        const auto cursor = on.createCursor();
        cursor->prepare(block);
        cursor->execute(binds);
        return binds;
    }
};

// Per turn: the FOR step, two assignments and the IF with its assignment.
constexpr qint64 kTurns = 1000000;
constexpr qint64 kStatementsPerTurn = 4;

// The loop; `before` and `after` run around it in the same block.
QString arithmeticLoop(const QString &before = {}, const QString &after = {})
{
    return QStringLiteral(
        "declare total number := 0; odd pls_integer := 0;\n"
        "begin\n"
        "  %2\n"
        "  for i in 1 .. %1 loop\n"
        "    total := total + i * 2;\n"
        "    if mod(i, 2) = 1 then odd := odd + 1; end if;\n"
        "  end loop;\n"
        "  %3\n"
        "end;").arg(kTurns).arg(before, after);
}

void ArithmeticLoop(benchmark::State &state)
{
    DemoLogon demo;
    const QString block = arithmeticLoop();
    for (auto _ : state)
        demo.run(block);
    state.counters["lines_per_s"] = benchmark::Counter(double(kTurns * kStatementsPerTurn), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ArithmeticLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void ProfiledLoop(benchmark::State &state)
{
    DemoLogon demo;
    for (const char *table : {"create table plsql_profiler_runs (runid number primary key, related_run number, run_owner varchar2(32), "
                              "run_date date, run_comment varchar2(2047), run_total_time number, run_system_info varchar2(2047), "
                              "run_comment1 varchar2(2047), spare1 varchar2(256))",
                              "create table plsql_profiler_units (runid number, unit_number number, unit_type varchar2(32), "
                              "unit_owner varchar2(32), unit_name varchar2(32), unit_timestamp date, total_time number, "
                              "spare1 number, spare2 number)",
                              "create table plsql_profiler_data (runid number, unit_number number, line# number, total_occur number, "
                              "total_time number, min_time number, max_time number, spare1 number, spare2 number, spare3 number, "
                              "spare4 number)",
                              "create sequence plsql_profiler_runnumber"})
        demo.run(QString::fromLatin1(table));
    const QString untraced = arithmeticLoop();
    const QString profiled = arithmeticLoop(QStringLiteral("dbms_profiler.start_profiler('bench');"),
                                            QStringLiteral("dbms_profiler.stop_profiler; rollback;"));
    const auto seconds = [&](const QString &block) {
        QElapsedTimer timer;
        timer.start();
        demo.run(block);
        return double(timer.nsecsElapsed()) / 1e9;
    };
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> plain;
        std::vector<double> traced;
        for (int run = 0; run < 3; ++run) {
            plain.push_back(seconds(untraced));
            traced.push_back(seconds(profiled));
        }
        ratio = median(traced) / median(plain);
    }
    state.counters["profiled_ratio"] = ratio;
}
BENCHMARK(ProfiledLoop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void DebuggedLoop(benchmark::State &state)
{
    DemoLogon demo;
    const auto debugger = demo.driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    const QString loop = arithmeticLoop();
    const QString attach = QStringLiteral("declare r sys.dbms_debug.runtime_info; s integer; begin sys.dbms_debug.attach_session(:id); "
                                          "s := sys.dbms_debug.synchronize(r, 0); s := sys.dbms_debug.continue(r, 0, 0); end;");
    BindValue target;
    target.name = QStringLiteral("id");
    const auto seconds = [&](bool debugged) {
        // The debugger meets the program at its entry and lets it run to its end.
        std::thread running;
        if (debugged)
            running = std::thread([&] { DemoLogon::run(*debugger, attach, {target}); });
        QElapsedTimer timer;
        timer.start();
        demo.run(loop);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        if (debugged)
            running.join();
        return elapsed;
    };
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> plain;
        for (int run = 0; run < 3; ++run)
            plain.push_back(seconds(false));
        BindValue id;
        id.name = QStringLiteral("id");
        id.direction = BindDirection::Out;
        target.value = DemoLogon::run(*demo.connection, QStringLiteral("begin :id := sys.dbms_debug.initialize; sys.dbms_debug.debug_on; end;"), {id})
                           .front()
                           .value;
        std::vector<double> traced;
        for (int run = 0; run < 3; ++run)
            traced.push_back(seconds(true));
        ratio = median(traced) / median(plain);
    }
    state.counters["debug_ratio"] = ratio;
}
BENCHMARK(DebuggedLoop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void CursorLoopWithUpdates(benchmark::State &state)
{
    DemoLogon demo;
    const QString block = QStringLiteral(
        "begin\n"
        "  for e in (select employee_id, salary from employees) loop\n"
        "    update employees set salary = e.salary + 1 where employee_id = e.employee_id;\n"
        "  end loop;\n"
        "  rollback;\n"
        "end;");
    for (auto _ : state)
        demo.run(block);
    state.counters["employees"] = 10000;
}
BENCHMARK(CursorLoopWithUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
