// How fast PL/SQL runs on the emulator: a loop of 1,000,000 turns with arithmetic and an IF
// (counter lines_per_s, statements run per second; target 2,000,000), and a cursor FOR loop over
// the Demo's 10,000 employees with one UPDATE each (target under 0.5 s a run).

#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <benchmark/benchmark.h>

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

    void run(const QString &block)
    {
        const auto cursor = connection->createCursor();
        cursor->prepare(block);
        std::vector<BindValue> binds;
        cursor->execute(binds);
    }
};

// Per turn: the FOR step, two assignments and the IF with its assignment.
constexpr qint64 kTurns = 1000000;
constexpr qint64 kStatementsPerTurn = 4;

void ArithmeticLoop(benchmark::State &state)
{
    DemoLogon demo;
    const QString block = QStringLiteral(
        "declare total number := 0; odd pls_integer := 0;\n"
        "begin\n"
        "  for i in 1 .. %1 loop\n"
        "    total := total + i * 2;\n"
        "    if mod(i, 2) = 1 then odd := odd + 1; end if;\n"
        "  end loop;\n"
        "end;").arg(kTurns);
    for (auto _ : state)
        demo.run(block);
    state.counters["lines_per_s"] = benchmark::Counter(double(kTurns * kStatementsPerTurn), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ArithmeticLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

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

BENCHMARK_MAIN();
