// The object editors' framework:
//   async_steps_per_s  steps of one load task handed to the GUI thread and run there, per second
//                      (10,000 steps; target at least 100,000)
//   apply_ratio        1,000 statements applied by an editor on the Demo database / the same statements
//                      run by the script runner on the same session in the same run (fastest of three
//                      alternating rounds each; target at most 1.3)
//   max_gui_stall_ms   the longest the event loop went without serving a 5 ms timer during the Applies
//                      (target under 50 ms)
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/tasks/AsyncTask.h"

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <limits>

namespace {

constexpr int kSteps = 10'000;
constexpr int kStatements = 1'000;
constexpr int kRounds = 3;

void BM_AsyncSteps(benchmark::State &state)
{
    for (auto _ : state) {
        AsyncTask task;
        bool completed = false;
        QElapsedTimer timer;
        timer.start();
        task.start(
            [](AsyncTask &self) {
                for (int i = 0; i < kSteps; ++i)
                    self.invoke([] {});
            },
            [&](const AsyncTask::Outcome &) { completed = true; });
        while (!completed)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["async_steps_per_s"] = double(kSteps) / seconds;
    }
}
BENCHMARK(BM_AsyncSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A new object whose CREATE script is the given text, applied on the main session.
class ScriptEditor : public TFrmTemplateObjectEditor
{
public:
    explicit ScriptEditor(QString script)
        : TFrmTemplateObjectEditor(QStringLiteral("bench"), true, true)
        , m_script(std::move(script))
    {
        setUIObjectControl(new QLabel);
    }

    void LoadData(bool bFirst) override
    {
        TFrmTemplateObjectEditor::LoadData(bFirst);
        finishLoadWithoutReading();
    }

protected:
    void GenerateSQL() override
    {
        TFrmTemplateObjectEditor::GenerateSQL();
        SMSQLWin->setText(m_script);
    }

private:
    QString m_script;
};

double scriptRunnerSeconds(DemoProgram &program, const QString &script)
{
    OracleScript runner(&program.session());
    runner.setSql(script);
    QElapsedTimer timer;
    timer.start();
    runner.execute();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    program.bare(QStringLiteral("rollback"));
    return seconds;
}

double applySeconds(DemoProgram &program, const QString &script, qint64 &maxStallMs)
{
    auto *editor = new ScriptEditor(script);
    editor->LoadObject(wjTable, QStringLiteral("DEMO"), QString(), {}, true, false);
    editor->showEditor();
    QApplication::processEvents();
    GuiStallMeter stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    editor->Apply();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    stalls.stop();
    maxStallMs = std::max(maxStallMs, stalls.maxStallMs());
    program.bare(QStringLiteral("rollback"));
    editor->RemoveCloseCheck();
    delete editor->parentWidget();
    QApplication::processEvents();
    return seconds;
}

void BM_EditorApply(benchmark::State &state)
{
    static DemoProgram *program = [] {
        auto *demo = new DemoProgram;
        demo->bare(QStringLiteral("create table bench_apply (id number)"));
        return demo;
    }();
    QStringList statements;
    for (int i = 0; i < kStatements; ++i)
        statements << QStringLiteral("insert into bench_apply (id) values (%1);").arg(i);
    const QString script = statements.join(QStringLiteral("\r\n"));
    for (auto _ : state) {
        double runner = std::numeric_limits<double>::max();
        double apply = std::numeric_limits<double>::max();
        qint64 maxStallMs = 0;
        for (int round = 0; round < kRounds; ++round) {
            runner = std::min(runner, scriptRunnerSeconds(*program, script));
            apply = std::min(apply, applySeconds(*program, script, maxStallMs));
        }
        state.SetIterationTime(apply);
        state.counters["runner_s"] = runner;
        state.counters["apply_s"] = apply;
        state.counters["apply_ratio"] = apply / runner;
        state.counters["max_gui_stall_ms"] = double(maxStallMs);
    }
}
BENCHMARK(BM_EditorApply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
