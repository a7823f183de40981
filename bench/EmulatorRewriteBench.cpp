// What the emulator's restructuring rewrites cost: the share they add to fetching a large result
// (the QueryFetch workload, its anchor), and the referenced-by tree (the hierarchical QRefToObjExt
// text) over 10,000 constraints, with the flat QRefToObj text on the same catalogue as its anchor.

#include "ProgramBenchmarkMain.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/emulator/sql/HierarchicalQueryRewrite.h"
#include "platform/oracle/emulator/sql/NamedArguments.h"
#include "platform/oracle/emulator/sql/OuterJoinRewrite.h"
#include "platform/oracle/emulator/sql/TableFunctionRewrite.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// One fresh in-memory database with a single user and an open session on it. Members are destroyed
// in reverse order, so the connection goes before the driver that made it.
struct Logon
{
    std::shared_ptr<EmulatorDatabase> database;
    EmulatorDriver driver;
    std::unique_ptr<DriverConnection> connection;

    Logon()
        : database(EmulatorDatabase::createInMemory())
    {
        database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"));
        driver.addDatabase(QStringLiteral("BENCH"), database);
        ConnectParams params;
        params.userName = QStringLiteral("BENCH");
        params.password = QStringLiteral("bench");
        params.server = QStringLiteral("BENCH");
        connection = driver.connect(params);
    }

    // Runs a statement and fetches all its rows; returns how many.
    qint64 run(const QString &sql, const QVariantMap &values = {})
    {
        const auto cursor = connection->createCursor();
        cursor->prepare(sql);
        // Each map key becomes a bind name, without the colon; type and direction keep their
        // defaults.
        std::vector<BindValue> binds;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            BindValue bind;
            bind.name = it.key();
            bind.value = it.value();
            binds.push_back(bind);
        }
        cursor->execute(binds);
        qint64 rows = 0;
        QList<DriverRow> fetched;
        // A statement that is no query skips the loop and returns 0. Clearing the list on each
        // pass keeps at most one batch in memory.
        while (cursor->isQuery()) {
            fetched.clear();
            const int n = cursor->fetch(1000, fetched);
            rows += n;
            // A short batch marks the end. When the total is a multiple of 1,000, as with the
            // 200,000 rows of big, the last full batch is followed by one more fetch.
            if (n < 1000)
                break;
        }
        return rows;
    }
};

// The restructuring passes alone, as rewriteOracleSql runs them before its token rewrite.
QString restructured(const QString &sql)
{
    // Each pass works on the text the previous one produced: outer joins first, then hierarchical
    // queries, table functions and last the named arguments.
    QString text = HierarchicalQueryRewrite::apply(OuterJoinRewrite::apply(sql));
    text = TableFunctionRewrite::apply(text);
    // The lookup finds no parameter list for any routine, so this measures the pass without the
    // cost of a catalogue lookup.
    return positionalCalls(text, [](const QString &) { return std::optional<QStringList>(); });
}

void BM_RewriteShareOfQueryFetch(benchmark::State &state)
{
    constexpr int rowCount = 200'000;
    Logon logon;
    logon.run(QStringLiteral("create table big (id number(9), grp number(9), amount number(12,2), created date, name varchar2(20), "
                             "note varchar2(40))"));
    // The recursive query counts i from 1 to 200,000 and derives each column from it: row 1 gets
    // grp 919 (7919 mod 1000) and name NAME_31, row 2 gets grp 838 and NAME_62. Filling the table
    // happens before the timed loop.
    logon.run(QStringLiteral("insert into big with recursive n(i) as (select 1 from dual union all select i + 1 from n where i < %1) "
                             "select i, mod(i * 7919, 1000), i / 4, sysdate, 'NAME_' || mod(i * 31, 50000), 'COMMENT ' || i from n")
                  .arg(rowCount));
    logon.connection->commit();
    const QString sql = QStringLiteral("select * from big");
    double fetchSeconds = 0;
    double rewriteSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Timed as a caller sees it: cursor creation, prepare, execute and the fetch of all rows.
        benchmark::DoNotOptimize(logon.run(sql));
        fetchSeconds = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        // One rewrite of so short a text is too brief to time alone, so the time is averaged over
        // 1,000.
        constexpr int repeats = 1000;
        for (int i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize(restructured(sql));
        rewriteSeconds = double(timer.nsecsElapsed()) / 1e9 / repeats;
    }
    state.counters["fetch_s"] = fetchSeconds;
    state.counters["rewrite_us"] = rewriteSeconds * 1e6;
    // For example, a rewrite of 5 µs against a fetch of 0.5 s is a share of 0.001 percent.
    state.counters["rewrite_share_pct"] = 100 * rewriteSeconds / fetchSeconds;
}

void BM_ReferencedByTreeOn10000Constraints(benchmark::State &state)
{
    // 5,000 tables, each with a primary key and a foreign key to table i / 2: 10,000 constraints in
    // one tree, written straight into the catalogue.
    constexpr int tables = 5000;
    Logon logon;
    sqlite3 *db = logon.database->handle();
    // Common prefix of the three inserts: n yields 1 to 5,000, so object, primary key and foreign
    // key number i all belong to table Ti.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(tables);
    execSqlite(db, numbers + QStringLiteral("INSERT INTO emu_objects (OWNER, OBJECT_NAME, OBJECT_TYPE, STATUS) "
                                            "SELECT 'BENCH', 'T' || i, 'TABLE', 'VALID' FROM n"));
    execSqlite(db, numbers + QStringLiteral("INSERT INTO emu_constraints (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, GENERATED) "
                                            "SELECT 'BENCH', 'PK' || i, 'P', 'T' || i, 'USER NAME' FROM n"));
    // SQLite divides integers without a remainder, so T2 and T3 reference PK1, and T4 and T5
    // reference PK2. MAX keeps T1 from naming a PK0 that does not exist; T1 references itself
    // instead, which puts a cycle at the root. Halving 5,000 reaches 1 in 12 steps, so the tree is
    // wide but not deep.
    execSqlite(db, numbers + QStringLiteral("INSERT INTO emu_constraints (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, R_OWNER, "
                                            "R_CONSTRAINT_NAME, DELETE_RULE, GENERATED) SELECT 'BENCH', 'FK' || i, 'R', 'T' || i, "
                                            "'BENCH', 'PK' || MAX(i / 2, 1), 'NO ACTION', 'USER NAME' FROM n"));
    const TTextsStoreEh &texts = BuiltInTexts();
    // Both texts take the same binds. Starting from T1, the root, puts every other table below the
    // starting point.
    const QVariantMap values{{QStringLiteral("o"), QStringLiteral("BENCH")}, {QStringLiteral("t"), QStringLiteral("T1")}};
    qint64 treeRows = 0;
    double treeSeconds = 0;
    double flatSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The row count is kept as a counter, so that a fast time from a tree that came back too
        // small can be noticed.
        treeRows = logon.run(texts.GetText(QStringLiteral("QRefToObjExt")), values);
        treeSeconds = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        benchmark::DoNotOptimize(logon.run(texts.GetText(QStringLiteral("QRefToObj")), values));
        flatSeconds = double(timer.nsecsElapsed()) / 1e9;
    }
    state.counters["tree_rows"] = double(treeRows);
    state.counters["tree_s"] = treeSeconds;
    state.counters["flat_s"] = flatSeconds;
    state.counters["tree_to_flat"] = treeSeconds / flatSeconds;
    // The target is one second, so the ratio to it equals the seconds themselves: 0.8 s gives 0.8.
    state.counters["tree_to_1s_target"] = treeSeconds;
}

} // namespace

// One iteration is enough for each benchmark, as the body keeps its own times and the counters
// show the last pass only.
BENCHMARK(BM_RewriteShareOfQueryFetch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReferencedByTreeOn10000Constraints)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
