// The view editor on a view of 1,000 columns, each with a comment, on the Demo database:
//   load_to_complete_ms  from opening the editor to its load's completion (target: under 300 ms)
//   max_gui_stall_ms     the longest the event loop went without serving a 5 ms timer during that
//                        load (target: under 50 ms)
//   change_script_ms     switching to SQL mode with every column comment edited: the change script
//                        written into the panel (target: under 20 ms)

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/ViewDef.h"
#include "editors/ddl/ViewScript.h"
#include "editors/view/TFrmEditorView.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/script/OracleScript.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int kViewColumns = 1'000;

// WIDE_V over WIDE_T, made by the view's own CREATE script with a comment on every column.
void createWideView(OracleSession &session)
{
    DdlContext context;
    context.user = QStringLiteral("DEMO");
    QStringList columns;
    ViewDef view;
    view.owner = QStringLiteral("DEMO");
    view.name = QStringLiteral("WIDE_V");
    for (int i = 0; i < kViewColumns; ++i) {
        columns << QStringLiteral("C%1 number(10)").arg(i);
        TableColumn column;
        column.name = QStringLiteral("C%1").arg(i);
        column.comments = QStringLiteral("Column %1").arg(i);
        view.columns << column;
    }
    view.head = QStringLiteral("CREATE OR REPLACE VIEW WIDE_V AS");
    view.query = QStringLiteral("select * from wide_t");
    OracleScript script(&session);
    script.setSql(QStringLiteral("create table wide_t (") + columns.join(QStringLiteral(", ")) + QStringLiteral(");\r\n")
                  + RenderDdl(CreateViewScript(view, context), context));
    script.execute();
}

DemoProgram &program()
{
    static DemoProgram *demo = [] {
        auto *made = new DemoProgram;
        createWideView(made->session());
        return made;
    }();
    return *demo;
}

void BM_ViewEditor(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        auto *editor = new TFrmEditorView(QStringLiteral("bench"), true);
        GuiStallMeter stalls;
        stalls.start();
        QElapsedTimer timer;
        timer.start();
        editor->LoadObject(wjView, QStringLiteral("DEMO"), QStringLiteral("WIDE_V"), {}, false, false);
        editor->showEditor();
        while (!editor->isLoadComplete())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double loadMs = double(timer.nsecsElapsed()) / 1e6;
        stalls.stop();

        // Every comment retyped, as a user editing each row would.
        auto *grid = editor->findChild<DataGrid *>(QStringLiteral("DBGridColumns"));
        DataSet &columns = *grid->dataSet();
        const int comments = columns.fieldByName(QStringLiteral("COMMENTS")).index();
        for (int record = 0; record < columns.recordCount(); ++record) {
            columns.setRecNo(record + 1);
            columns.edit();
            columns.setValue(comments, QString(columns.value(comments).toString() + u'X'));
            columns.post();
        }
        timer.restart();
        editor->ToggleSqlMode();
        const double scriptMs = double(timer.nsecsElapsed()) / 1e6;
        const QString script = editor->activeEditor()->text();

        state.SetIterationTime(loadMs / 1000);
        state.counters["load_to_complete_ms"] = loadMs;
        state.counters["max_gui_stall_ms"] = double(stalls.maxStallMs());
        state.counters["change_script_ms"] = scriptMs;
        if (columns.recordCount() < kViewColumns || script.count(QStringLiteral("comment on column")) < kViewColumns)
            state.SkipWithError("the editor lacks rows");
        editor->RemoveCloseCheck();
        delete editor->parentWidget();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ViewEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
