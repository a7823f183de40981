// A 5 MB statement on one line (a query with a long IN list) pasted into an SQL window on the Demo
// database and run with F8, against the same paste into a bare editor without highlighting in the
// same run:
//   paste_5mb_ms       the longest the window's event loop stood still from Ctrl+V until the editor
//                      has settled (analysis, brace marks and all; target under 500 ms)
//   run_start_5mb_ms   from F8 until the statement reaches the database layer (target under 500 ms);
//                      on the Demo database that includes its parse of the statement, on a worker
//   run_stall_5mb_ms   the longest the window's event loop stood still from F8 until the run ended
//   anchor_paste_ms    the same paste into a plain editor: no lexer, no analysis
//   paste_ratio, run_start_ratio   each of the two against the anchor
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/SqlMonitor.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

namespace {

constexpr qsizetype kTextBytes = 5'000'000;
// Long enough for the deferred work after a paste (the analysis, the navigators) to run.
constexpr int kSettleMs = 1500;

QString longStatement()
{
    QString text = QStringLiteral("select employee_id, last_name from employees where employee_id in (100");
    text.reserve(kTextBytes + 16);
    for (int id = 101; text.size() < kTextBytes; ++id)
        text += QStringLiteral(", ") + QString::number(id);
    return text + u')';
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest stall of the event loop from the paste until the editor has settled.
qint64 pasteStallMs(QsciScintilla &editor)
{
    editor.clear();
    runEventLoopFor(100);
    GuiStallMeter stalls;
    stalls.start();
    editor.paste();
    runEventLoopFor(kSettleMs);
    stalls.stop();
    return stalls.maxStallMs();
}

void BM_LongStatement(benchmark::State &state)
{
    // The main window and the logged-on Demo session the SQL window runs on.
    [[maybe_unused]] static DemoProgram *program = new DemoProgram;
    const QString text = longStatement();
    QApplication::clipboard()->setText(text);
    QsciScintilla anchor;
    anchor.resize(800, 600);
    anchor.show();

    for (auto _ : state) {
        auto *window = new TFrmSQLWindow();
        window->ShowInMainWindow();
        QApplication::processEvents();
        SyntaxEditor &editor = window->editor();
        const qint64 anchorMs = pasteStallMs(anchor);
        anchor.clear(); // its repaints stay out of what follows
        const qint64 pasteMs = pasteStallMs(editor);
        if (editor.text().size() != text.size()) {
            state.SkipWithError("the paste did not give the whole statement");
            return;
        }

        QElapsedTimer sinceF8;
        std::atomic<qint64> reachedNs = -1;
        SqlMonitor &monitor = SqlMonitor::instance();
        monitor.setActive(true);
        const auto reached = QObject::connect(
            &monitor, &SqlMonitor::statementExecuted, &monitor,
            [&](const QString &sql) {
                if (sql.size() >= kTextBytes && reachedNs < 0)
                    reachedNs = sinceF8.nsecsElapsed();
            },
            Qt::DirectConnection);
        // A message the run shows (the Demo's answer to the statement, say) is answered, as a user would.
        QTimer answerer;
        answerer.setInterval(200);
        QObject::connect(&answerer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                qWarning("answered: %s", qPrintable(modal->windowTitle()));
                modal->close();
            }
        });
        answerer.start();
        GuiStallMeter runStalls;
        runStalls.start();
        sinceF8.start();
        window->ExecuteSQL();
        runStalls.stop();
        QObject::disconnect(reached);
        monitor.setActive(false);
        if (reachedNs < 0) {
            state.SkipWithError("the statement never reached the database layer");
            return;
        }
        const double runStartMs = double(reachedNs) / 1e6;
        state.SetIterationTime(double(pasteMs) / 1e3);
        state.counters["paste_5mb_ms"] = double(pasteMs);
        state.counters["run_start_5mb_ms"] = runStartMs;
        state.counters["run_stall_5mb_ms"] = double(runStalls.maxStallMs());
        state.counters["anchor_paste_ms"] = double(anchorMs);
        state.counters["paste_ratio"] = double(pasteMs) / double(std::max<qint64>(anchorMs, 1));
        state.counters["run_start_ratio"] = runStartMs / double(std::max<qint64>(anchorMs, 1));
        window->RemoveCloseCheck();
        delete window->parentWidget();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LongStatement)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
