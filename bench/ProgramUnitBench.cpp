// The program-unit window on a package with a 20,000-line body in the Demo database.
// open_ms: a new window made, its source read and shown editable with its errors loaded (target under
// 300 ms); source_read_ms: the same run's read of the two texts alone (GetDblObjScriptText);
// open_ratio = open_ms / source_read_ms (target at most 2).
// compile_ms: the window's compile of the body (F8, the specification unchanged); create_ms: the same
// CREATE text executed directly on a session; compile_ratio = compile_ms / create_ms (target at most 1.2).
#include "codeassist/CodeAssistance.h"
#include "core/preferences/TDM_Pref.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/procwindow/TFrmProcWindow.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/WordResolver.h"

#include "BenchLocations.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kBodyLines = 20000;
const QString kPackage = QStringLiteral("BIG_UNIT_PKG");

QString specificationText()
{
    return QStringLiteral("create or replace package big_unit_pkg as\n  procedure run_all(p_limit in number);\nend big_unit_pkg;");
}

// Routines of eight lines each, until the body has its lines.
QString bodyText()
{
    QString text = QStringLiteral("create or replace package body big_unit_pkg as\n");
    int lines = 1;
    for (int n = 0; lines < kBodyLines - 6; ++n, lines += 8) {
        text += QStringLiteral("  procedure step_%1(p_value in number) is\n"
                               "    v_total number := 0;\n"
                               "  begin\n"
                               "    v_total := p_value + %1;\n"
                               "    if v_total > 10 then\n"
                               "      v_total := v_total - 1;\n"
                               "    end if;\n"
                               "  end step_%1;\n")
                    .arg(n);
    }
    text += QStringLiteral("  procedure run_all(p_limit in number) is\n  begin\n    step_0(p_limit);\n  end run_all;\n"
                           "end big_unit_pkg;");
    return text;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The Demo database with the package, the data module logged on as DEMO and the program's services.
class ProgramUnitBench
{
public:
    ProgramUnitBench()
        : m_locations(m_dir.path())
        , m_pref(m_locations)
    {
        m_pref.LoadTables();
        registerStoreServices();
        registerCodeAssist();
        auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
        m_driver->addDatabase(QStringLiteral("Demo"), database);
        DriverRegistry::registerDriver(m_driver);
        m_dm.OraSessionMain.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        m_dm.OraSessionMain.connect();
        m_dm.User = QStringLiteral("DEMO");
        MainSession::install(std::make_unique<DMSessionServices>());
        Preferences().setBoolean(QStringLiteral("CBProcWindowCompileInBackground"), true);
        m_direct.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        m_direct.connect();
        createDirectly(specificationText());
        createDirectly(bodyText());
    }

    ~ProgramUnitBench()
    {
        MainSession::install(nullptr);
        m_direct.disconnect();
        m_dm.OraSessionMain.disconnect();
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    void createDirectly(const QString &text)
    {
        OracleSql statement(&m_direct);
        statement.setSql(text);
        statement.execute();
    }

    TDM &dm() { return m_dm; }

private:
    QTemporaryDir m_dir;
    BenchLocations m_locations;
    TDM_Pref m_pref;
    std::shared_ptr<EmulatorDriver> m_driver = std::make_shared<EmulatorDriver>();
    TDM m_dm;
    OracleSession m_direct;
};

std::unique_ptr<TFrmProcWindow> openPackage()
{
    auto window = std::make_unique<TFrmProcWindow>(QStringLiteral("Edit package BIG_UNIT_PKG"));
    window->setIdentity({wjPackage, QStringLiteral("PACKAGE"), QStringLiteral("DEMO"), kPackage, {}, false, false});
    window->resize(1000, 700);
    window->show();
    window->Init();
    window->SynMemo2().repaint();
    return window;
}

void BM_ProgramUnitOpen(benchmark::State &state)
{
    ProgramUnitBench bench;
    double openMs = 0;
    double readMs = 0;
    qsizetype lines = 0;
    for (auto _ : state) {
        QElapsedTimer read;
        read.start();
        QString specification, body;
        WordResolver::of(bench.dm()).GetDblObjScriptText(QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY"),
                                                         QStringLiteral("DEMO"), kPackage, {}, specification, body);
        readMs += msSince(read);

        QElapsedTimer open;
        open.start();
        const std::unique_ptr<TFrmProcWindow> window = openPackage();
        openMs += msSince(open);
        lines = window->SynMemo2().lines();
        if (window->SynMemo2().isReadOnly() || window->SynMemo2().text().size() != body.size())
            state.SkipWithError("the window does not show the body editable");
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = openMs / iterations;
    state.counters["source_read_ms"] = readMs / iterations;
    state.counters["open_ratio"] = openMs / readMs;
    state.counters["body_lines"] = double(lines);
}
BENCHMARK(BM_ProgramUnitOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProgramUnitCompile(benchmark::State &state)
{
    ProgramUnitBench bench;
    const std::unique_ptr<TFrmProcWindow> window = openPackage();
    const QString body = window->SynMemo2().text();
    double compileMs = 0;
    double createMs = 0;
    for (auto _ : state) {
        QElapsedTimer direct;
        direct.start();
        bench.createDirectly(body);
        createMs += msSince(direct);

        QElapsedTimer compile;
        compile.start();
        window->ExecuteSQL();
        compileMs += msSince(compile);
        if (window->compiledSpecification() || !window->compiledBody() || window->HaveErrors())
            state.SkipWithError("the window did not compile the body alone, or it has errors");
    }
    const double iterations = double(state.iterations());
    state.counters["compile_ms"] = compileMs / iterations;
    state.counters["create_ms"] = createMs / iterations;
    state.counters["compile_ratio"] = compileMs / createMs;
}
BENCHMARK(BM_ProgramUnitCompile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
