// A debugger's round trip on the Demo database: a program stopped in a loop, the debugger on another
// thread stepping it line by line; round_trip_us is one continue to the next stop, the call's text
// already prepared (target < 100 µs).

#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <future>

namespace {

// Prepares and executes one block on a fresh cursor. The binds come in by value and go back by
// return, because execute writes the Out values into that vector; callers that need no result drop
// it.
std::vector<BindValue> runBlock(DriverConnection &on, const QString &block, std::vector<BindValue> binds = {})
{
    const auto cursor = on.createCursor();
    cursor->prepare(block);
    cursor->execute(binds);
    return binds;
}

// The name goes in without its colon and must match a placeholder in the statement. An Out bind
// can start from an empty value, as s does below.
BindValue bindOf(const char *name, const QVariant &value, BindDirection direction)
{
    BindValue bind;
    bind.name = QString::fromLatin1(name);
    bind.value = value;
    bind.type = OracleType::Integer;
    bind.direction = direction;
    return bind;
}

// Two sessions share one database: target runs the program on its own thread, while debugger
// drives it from this one.
void ContinueToNextStop(benchmark::State &state)
{
    EmulatorDriver driver;
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    const auto target = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    const auto debugger = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    BindValue id;
    id.name = QStringLiteral("id");
    id.direction = BindDirection::Out;
    id = runBlock(*target, QStringLiteral("begin :id := sys.dbms_debug.initialize; sys.dbms_debug.debug_on; end;"), {id}).front();
    // The loop never ends by itself, since n only grows from 0, so there is a next line to stop at
    // however many steps are taken. The call blocks for as long as the program is held, hence the
    // separate thread.
    auto program = std::async(std::launch::async, [&target] {
        runBlock(*target, QStringLiteral("declare n number := 0;\nbegin\n  while n >= 0 loop\n    n := n + 1;\n  end loop;\nend;"));
    });
    // The id that initialize returned now goes in, so that the second session attaches to the
    // first; synchronize then waits for the program's first stop before any timing begins.
    id.direction = BindDirection::In;
    runBlock(*debugger, QStringLiteral("declare r sys.dbms_debug.runtime_info; s integer; begin sys.dbms_debug.attach_session(:id); "
                                       "s := sys.dbms_debug.synchronize(r, 0); end;"),
             {id});
    const auto step = debugger->createCursor();
    step->prepare(QStringLiteral("declare r sys.dbms_debug.runtime_info; begin :s := sys.dbms_debug.continue(r, :flags, 0); end;"));
    // The order matters: the flags are changed later through binds[1].
    std::vector<BindValue> binds{bindOf("s", {}, BindDirection::Out), bindOf("flags", 32, BindDirection::In)};
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        step->execute(binds);
    // Nanoseconds to microseconds, then per step: 250,000,000 ns over 5,000 steps gives 50 µs.
    const double microseconds = double(timer.nsecsElapsed()) / 1e3 / double(state.iterations());
    // The program ends at the break its session gets; the debugger lets it go.
    target->breakCall();
    binds[1].value = 0;
    step->execute(binds);
    // Waits for the program's thread, which uses target by reference, and rethrows what ended it.
    // An OracleError is the expected result of the break.
    try {
        program.get();
    } catch (const OracleError &) {
    }
    state.counters["round_trip_us"] = microseconds;
}
BENCHMARK(ContinueToNextStop)->UseRealTime()->Iterations(5000);

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
