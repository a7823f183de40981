// The ER diagram on a generated schema of 500 tables and 600 foreign keys: the drop of all 500 to a painted
// diagram (drop_ms, target under 2000 ms) and the slowest frame while one object window is dragged across
// the diagram (max_frame_ms, target under 16 ms).
#include "core/settings/SettingsStore.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "tools/erdiagram/TFrmERDiagramObj.h"
#include "tools/erdiagram/TFrmErDiagram.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include "Stopwatch.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

constexpr int kTables = 500;
constexpr int kSecondKeys = 100; // tables with a second foreign key: 500 + 100 = 600 keys
constexpr int kDragSteps = 120;

QString benchTable(int i)
{
    return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
}

struct BenchColumn
{
    const char *name;
    const char *type;
    QVariant length;
    QVariant precision;
    QVariant scale;
    const char *nullable;
};

const BenchColumn kBenchColumns[] = {
    {"ID", "NUMBER", 22, 9, 0, "N"},         {"NAME", "VARCHAR2", 30, {}, {}, "N"},
    {"CREATED", "DATE", 7, {}, {}, "Y"},     {"AMOUNT", "NUMBER", 22, 10, 2, "Y"},
    {"A_ID", "NUMBER", 22, 9, 0, "Y"},       {"B_ID", "NUMBER", 22, 9, 0, "Y"},
    {"NOTE", "VARCHAR2", 100, {}, {}, "Y"},
};

ScriptedResponse benchRows(const char *pattern, const QStringList &columns)
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
    response.columns = columns;
    return response;
}

// The dictionary of 500 tables as the emulator answers the diagram's three queries: every table references
// another through A_ID, the first hundred a third one through B_ID as well. Staged rather than created: the
// emulator rewrites its catalogue on each DDL statement, which would make the set-up the run's longest part.
QList<ScriptedResponse> benchDictionary()
{
    const QString owner = QStringLiteral("BENCH");
    ScriptedResponse columns = benchRows("from sys\\.all_tab_columns",
                                         {"OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                                          "DATA_SCALE", "NULLABLE", "CHAR_COL_DECL_LENGTH", "CHAR_USED", "CHAR_LENGTH",
                                          "COMMENTS"});
    ScriptedResponse keys = benchRows("from sys\\.all_constraints", {"OWNER", "TABLE_NAME", "CONSTRAINT_TYPE", "CONSTRAINT_NAME",
                                                                     "STATUS", "R_OWNER", "R_TABLE", "R_CONSTRAINT_NAME"});
    ScriptedResponse keyColumns = benchRows("from sys\\.all_cons_columns", {"OWNER", "CONSTRAINT_NAME", "COLUMN_NAME", "POSITION"});
    for (int i = 0; i < kTables; ++i) {
        const QString table = benchTable(i);
        const QString primaryKey = table + QStringLiteral("_PK");
        for (const BenchColumn &column : kBenchColumns) {
            const bool text = QLatin1StringView(column.type) == QLatin1StringView("VARCHAR2");
            columns.rows.append({owner, table, QString::fromLatin1(column.name), QString::fromLatin1(column.type), column.length,
                                 column.precision, column.scale, QString::fromLatin1(column.nullable),
                                 text ? column.length : QVariant(), text ? QStringLiteral("B") : QVariant(),
                                 text ? column.length : QVariant(), QVariant()});
        }
        keys.rows.append({owner, table, QStringLiteral("P"), primaryKey, QStringLiteral("ENABLED"),
                          QVariant(), QVariant(), QVariant()});
        keyColumns.rows.append({owner, primaryKey, QStringLiteral("ID"), 1});
        const auto foreignKey = [&](const char *column, const char *suffix, int referenced) {
            const QString key = table + QString::fromLatin1(suffix);
            const QString referencedKey = benchTable(referenced) + QStringLiteral("_PK");
            keys.rows.append({owner, table, QStringLiteral("R"), key, QStringLiteral("ENABLED"), owner,
                              benchTable(referenced), referencedKey});
            keyColumns.rows.append({owner, key, QString::fromLatin1(column), 1});
        };
        foreignKey("A_ID", "_A_FK", (i * 7 + 1) % kTables);
        if (i < kSecondKeys)
            foreignKey("B_ID", "_B_FK", (i * 13 + 5) % kTables);
    }
    return {columns, keys, keyColumns};
}

void BM_ErDiagram(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    Preferences().setBoolean(QStringLiteral("RBMultiSession"), false);
    Preferences().setBoolean(QStringLiteral("RBSingleSession"), true);
    for (const ScriptedResponse &response : benchDictionary())
        bench.database().responses().add(response);
    QList<ResolvedObject> nodes;
    for (int i = 0; i < kTables; ++i)
        nodes.append({wjTable, QStringLiteral("BENCH"), benchTable(i), {}, {}});

    TFrmErDiagram window;
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    double dropMs = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        window.ClearERDiagram();
        QApplication::processEvents();
        dropMs = 1000 * secondsOf([&] {
            window.DragDropOnERDiagram(nodes);
            QApplication::processEvents();
        });
        if (window.objects().size() != kTables || window.lines().size() != kTables + kSecondKeys)
            qFatal("%lld windows and %lld lines", qint64(window.objects().size()), qint64(window.lines().size()));

        // A window with lines at both ends, dragged diagonally across the diagram one frame a step.
        TFrmERDiagramObj &dragged = *window.findObject({QStringLiteral("BENCH"), benchTable(1)});
        dragged.raise(); // as the press on its title does
        QApplication::processEvents();
        frames.clear();
        for (int step = 1; step <= kDragSteps; ++step) {
            frames.push_back(1000 * secondsOf([&] {
                dragged.move(10 * step, 6 * step);
                QApplication::processEvents();
            }));
        }
    }
    state.counters["drop_ms"] = dropMs;
    state.counters["drop_ratio_to_target"] = dropMs / 2000.0;
    std::sort(frames.begin(), frames.end());
    state.counters["max_frame_ms"] = frames.back();
    state.counters["frame_ratio_to_target"] = frames.back() / 16.0;
    // The typical frame, apart from the stalls a busy machine adds.
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
}
BENCHMARK(BM_ErDiagram)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
