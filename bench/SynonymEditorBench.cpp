// The synonym editor's object list: the 100,000 objects of one owner filled into the "Object name" box
// on entering it, against reading the same rows with ReadDictionaryRows in the same run
// (object_list_ratio, target at most 1.5), and the statements a second entry for the same owner runs
// (second_entry_queries, target 0).
#include "editors/misc/TFrmEditorSynonym.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include "Stopwatch.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <algorithm>

namespace {

constexpr int kObjects = 100'000;
constexpr int kRounds = 3;

// The owner's objects as the emulator answers the list's query: staged, since creating 100,000 objects
// would make the set-up the run's longest part.
ScriptedResponse objectList()
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("from\\s+sys\\.all_objects\\s+where\\s+owner = :o\\s+and object_type in"),
                                          QRegularExpression::CaseInsensitiveOption);
    response.columns = {QStringLiteral("OBJECT_NAME")};
    for (int i = 0; i < kObjects; ++i)
        response.rows.append({QStringLiteral("OBJ_%1").arg(i, 6, 10, QLatin1Char('0'))});
    return response;
}

void enter(QWidget &box)
{
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(&box, &focus);
}

void BM_SynonymObjectList(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    bench.database().responses().add(objectList());
    const QString listText = bench.dm().TS.GetText(QStringLiteral("GetObjectsForSynonym"));
    for (auto _ : state) {
        double editorSeconds = 1e9;
        double readSeconds = 1e9;
        qsizetype secondEntryQueries = 0;
        for (int round = 0; round < kRounds; ++round) {
            readSeconds = std::min(readSeconds, secondsOf([&] {
                const DictionaryRows rows = ReadDictionaryRows(listText, {QStringLiteral("o")}, {QStringLiteral("HR")});
                if (rows.rows.size() != kObjects)
                    qFatal("%lld rows", qint64(rows.rows.size()));
            }));
            TFrmEditorSynonym editor(QStringLiteral("bench"), false);
            editor.LoadObject(wjSynonym, QString(), QString(), {}, true, false);
            auto &owner = *editor.findChild<QComboBox *>(QStringLiteral("CBObjectOwner"));
            auto &names = *editor.findChild<QComboBox *>(QStringLiteral("CBObjectName"));
            owner.setCurrentText(QStringLiteral("HR"));
            // The list is read on a worker and filled when it ends.
            editorSeconds = std::min(editorSeconds, secondsOf([&] {
                enter(names);
                QDeadlineTimer deadline(60'000);
                while (names.count() != kObjects && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }));
            if (names.count() != kObjects)
                qFatal("%d names", names.count());
            bench.database().journal().clear();
            enter(names);
            secondEntryQueries = bench.database().journal().entries().size();
        }
        state.SetIterationTime(editorSeconds);
        state.counters["object_list_ms"] = editorSeconds * 1000;
        state.counters["read_rows_ms"] = readSeconds * 1000;
        state.counters["object_list_ratio"] = editorSeconds / readSeconds;
        state.counters["second_entry_queries"] = double(secondEntryQueries);
    }
}
BENCHMARK(BM_SynonymObjectList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
