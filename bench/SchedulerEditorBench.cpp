// The scheduler editors' pieces at their sizes:
//   picker_ms        the number-list picker of year days (1 to 366) with every day ticked, shown and
//                    confirmed offscreen (target: under 30 ms)
//   group_change_ms  a window group among 10,000 windows: its editor's load to completion, two windows
//                    ticked and one unticked, and its change block written in SQL mode (target: under 100 ms)

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "editors/scheduler/SchedulerMemberList.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window_group.h"
#include "editors/scheduler/TFrmList.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kWindows = 10000;

DemoProgram &program()
{
    static DemoProgram *demo = [] {
        auto *made = new DemoProgram;
        made->bare(QStringLiteral("begin\n"
                                  "  for i in 1 .. %1 loop\n"
                                  "    dbms_scheduler.create_window(window_name => 'W' || lpad(i, 5, '0'), resource_plan => null,\n"
                                  "      repeat_interval => 'FREQ=DAILY', duration => '+000 01:00:00');\n"
                                  "  end loop;\n"
                                  "  dbms_scheduler.create_window_group('BIG_GROUP', 'W00001,W05000');\n"
                                  "end;")
                       .arg(kWindows));
        return made;
    }();
    return *demo;
}

// Presses OK of the picker as soon as it shows.
void confirmPickerWhenShown()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TFrmList *>(widget); picker && picker->isVisible())
                return picker->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        confirmPickerWhenShown();
    });
}

void BM_Picker(benchmark::State &state)
{
    QStringList days;
    for (int day = 1; day <= 366; ++day)
        days << QString::number(day);
    const QString all = days.join(QStringLiteral(", "));
    for (auto _ : state) {
        QString value = all;
        confirmPickerWhenShown();
        QElapsedTimer timer;
        timer.start();
        const bool confirmed = ShowFrmListDigInterval(value, 1, 366, false);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        state.counters["picker_ms"] = ms;
        if (!confirmed || value != all)
            state.SkipWithError("the picker lost days");
    }
}
BENCHMARK(BM_Picker)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Ticks or unticks a window, as a click on its box does.
void toggleMember(DataGrid &grid, const QString &window)
{
    const int row = grid.dataSet()->findRow(QStringLiteral("Window_name"), {window}).value_or(-1);
    const QModelIndex box = grid.model()->index(row, 0);
    grid.model()->setData(box, box.data(Qt::EditRole).toString() == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
}

void BM_GroupChange(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        auto *editor = new TFrmEditorDBMS_Scheduler_Window_group(QStringLiteral("bench"), true);
        QElapsedTimer timer;
        timer.start();
        editor->LoadObject(wjWindows_Group, QStringLiteral("SYS"), QStringLiteral("BIG_GROUP"), {}, false, false);
        editor->showEditor();
        while (!editor->isLoadComplete())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        DataGrid &grid = editor->windows().grid();
        toggleMember(grid, QStringLiteral("W00002"));
        toggleMember(grid, QStringLiteral("W10000"));
        toggleMember(grid, QStringLiteral("W05000"));
        editor->ToggleSqlMode();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const QString block = editor->activeEditor()->text();
        state.SetIterationTime(ms / 1000);
        state.counters["group_change_ms"] = ms;
        if (grid.model()->rowCount() < kWindows || !block.contains(QStringLiteral("window_list => 'W00002,W10000'"))
            || !block.contains(QStringLiteral("window_list => 'W05000'")))
            state.SkipWithError(qPrintable(QStringLiteral("wrong block: ") + block.left(400)));
        editor->RemoveCloseCheck();
        delete editor->parentWidget();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GroupChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
