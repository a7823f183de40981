// The table editor on a big table (1,000 columns, 300 indexes, 2,000 partitions) of the Demo database:
//   open_to_complete_ms  from opening the editor to its load's completion (target: under 500 ms)
//   max_gui_stall_ms     the longest the event loop went without serving a 5 ms timer during that
//                        load (target: under 50 ms)
//   sql_mode_ms          switching to SQL mode with every row of the columns, indexes and
//                        partitions edited: the change script written into the panel (target: under 100 ms)

#include "BigTable.h"
#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include "editors/table/TFrmEditorTable.h"
#include "platform/editor/SyntaxEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

DemoProgram &program()
{
    static DemoProgram *demo = [] {
        auto *made = new DemoProgram;
        BigTable::create(made->session(), QStringLiteral("DEMO"));
        return made;
    }();
    return *demo;
}

// Appends "X" to a text field of every row, as a user retyping each row would.
void editEveryRow(MemTable &table, const char *field)
{
    const int column = table.fieldByName(QString::fromLatin1(field)).index();
    for (int record = 0; record < table.recordCount(); ++record) {
        table.setRecNo(record + 1);
        table.edit();
        table.setValue(column, QString(table.value(column).toString() + u'X'));
        table.post();
    }
}

void BM_TableEditor(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        auto *editor = new TFrmEditorTable(QStringLiteral("bench"), true);
        GuiStallMeter stalls;
        stalls.start();
        QElapsedTimer timer;
        timer.start();
        editor->LoadObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("BIG"), {}, false, false);
        editor->showEditor();
        while (!editor->isLoadComplete())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double openMs = double(timer.nsecsElapsed()) / 1e6;
        stalls.stop();

        TableEditorTables &tables = editor->tables();
        editEveryRow(tables.MT_Columns, "COLUMN_NAME");
        editEveryRow(tables.MT_Columns, "COMMENTS");
        editEveryRow(tables.MT_Indexes, "INDEX_NAME");
        editEveryRow(tables.MT_Part, "PARTITION_NAME");
        timer.restart();
        editor->ToggleSqlMode();
        const double sqlModeMs = double(timer.nsecsElapsed()) / 1e6;
        const QString script = editor->activeEditor()->text();

        state.SetIterationTime(openMs / 1000);
        state.counters["open_to_complete_ms"] = openMs;
        state.counters["max_gui_stall_ms"] = double(stalls.maxStallMs());
        state.counters["sql_mode_ms"] = sqlModeMs;
        if (tables.MT_Part.recordCount() < BigTable::kPartitions || tables.MT_Indexes.recordCount() < BigTable::kIndexes
            || script.count(QStringLiteral("rename")) < BigTable::kColumns + BigTable::kIndexes + BigTable::kPartitions)
            state.SkipWithError("the editor lacks rows");
        editor->RemoveCloseCheck();
        delete editor->parentWidget();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TableEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
