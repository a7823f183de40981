// What a big table's DDL costs:
//   script_ms   CreateTableScript and AlterTableScript with every row edited, both rendered, for a table
//               of 1,000 columns, 300 indexes and 2,000 partitions (target: under 50 ms)
//   load_ratio  LoadTableDef of such a table on an emulated database against reading the same
//               dictionary rows whole with ReadRows, median of 5 alternating runs each, same run
//               (target: at most 1.5)

#include "BenchMainSession.h"
#include "BigTable.h"
#include "GuiBenchmarkMain.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableAlterScript.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/TableDef.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/oracle/script/OracleScript.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

using BigTable::kColumns;
using BigTable::kIndexes;
using BigTable::kPartitions;

DdlContext benchContext()
{
    return BigTable::context(QStringLiteral("BENCH"));
}

TableDef bigTable()
{
    return BigTable::def(QStringLiteral("BENCH"));
}

TableDef everyRowEdited(TableDef def)
{
    for (TableColumn &column : def.columns) {
        column.name += u'X';
        column.type = QStringLiteral("NUMBER(12)");
        column.comments += u'!';
    }
    for (TableIndex &index : def.indexes)
        index.name += u'X';
    for (TablePartition &part : def.partitions)
        part.name += u'X';
    return def;
}

void BM_TableScripts(benchmark::State &state)
{
    const TableDef loaded = bigTable();
    const TableDef edited = everyRowEdited(loaded);
    const DdlContext context = benchContext();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString create = RenderDdl(CreateTableScript(edited, context), context);
        const QString alter = RenderDdl(AlterTableScript(loaded, edited, context), context);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        state.counters["script_ms"] = ms;
        if (create.isEmpty() || alter.count(QStringLiteral("rename")) < kColumns + kIndexes + kPartitions)
            state.SkipWithError("the scripts lack rows");
    }
}

// The dictionary rows LoadTableDef reads, each read whole.
void readSameRows(OracleSession &session)
{
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{QStringLiteral("BENCH"), QStringLiteral("BIG")};
    for (const char *sql : {
             "select t.*, c.comments from sys.all_tab_cols t, sys.all_col_comments c where t.owner = :o and t.table_name = :n "
             "and c.owner(+) = :o and c.table_name(+) = :n and c.column_name(+) = t.column_name order by t.column_id",
             "select * from sys.all_tables where owner = :o and table_name = :n",
             "select * from sys.all_constraints where owner = :o and table_name = :n",
             "select * from sys.all_cons_columns where owner = :o and table_name = :n",
             "select * from sys.all_indexes where table_owner = :o and table_name = :n",
             "select * from sys.all_ind_columns where table_owner = :o and table_name = :n",
             "select * from sys.all_tab_partitions where table_owner = :o and table_name = :n order by partition_position",
             "select * from sys.all_tab_privs where table_schema = :o and table_name = :n",
             "select comments from sys.all_tab_comments where owner = :o and table_name = :n",
             "select * from sys.all_tab_identity_cols where owner = :o and table_name = :n",
             "select * from sys.all_ind_expressions where table_owner = :o and table_name = :n",
             "select c.owner, c.constraint_name from sys.all_constraints c, sys.all_constraints r where r.owner = :o "
             "and r.table_name = :n and c.r_owner = r.owner and c.r_constraint_name = r.constraint_name"})
        ReadRows(session, QString::fromLatin1(sql), names, values);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void BM_LoadTableDef(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    OracleSession &session = bench.dm().OraSessionMain;
    BigTable::create(session, QStringLiteral("BENCH"));
    TableSource source;
    source.session = &session;
    source.owner = QStringLiteral("BENCH");
    source.name = QStringLiteral("BIG");
    for (auto _ : state) {
        std::vector<double> loads;
        std::vector<double> reads;
        qsizetype loadedIndexes = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const TableDef def = LoadTableDef(source, benchContext());
            loads.push_back(double(timer.nsecsElapsed()) / 1e6);
            loadedIndexes = def.indexes.size();
            timer.restart();
            readSameRows(session);
            reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const double load = medianOf(loads);
        state.SetIterationTime(load / 1000);
        state.counters["load_ms"] = load;
        state.counters["rows_ms"] = medianOf(reads);
        state.counters["load_ratio"] = load / medianOf(reads);
        if (loadedIndexes < kIndexes)
            state.SkipWithError("the table's indexes were not read");
    }
}

} // namespace

BENCHMARK(BM_TableScripts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTableDef)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
