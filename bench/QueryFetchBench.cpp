// Fetching 1,000,000 rows of 10 columns from the emulator into a memory table through a
// one-directional query: rows per second and peak memory (the emulated database is in memory in
// the same process, so the peak before the fetch is reported too).

#include "platform/data/MemTable.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/EmulatorDatabase.h"
#include "platform/oracle/emulator/EmulatorDriver.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int rowCount = 1'000'000;

std::shared_ptr<EmulatorDriver> makeDriver()
{
    auto database = EmulatorDatabase::createInMemory();
    database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"));
    auto driver = std::make_shared<EmulatorDriver>();
    driver->addDatabase(QStringLiteral("BENCH"), database);
    return driver;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void run(DriverConnection &connection, const QString &sql)
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> none;
    cursor->execute(none);
}

void fillTable(OracleSession &session)
{
    session.call(clExecute, [](DriverConnection &connection) {
        run(connection, QStringLiteral("create table big (id number(9), grp number(9), code number(18), amount number(12,2), "
                                       "ratio float, created date, name varchar2(20), city varchar2(20), "
                                       "note varchar2(40), flag char(1))"));
        run(connection, QStringLiteral(
            "insert into big with recursive n(i) as (select 1 from dual union all select i + 1 from n where i < %1) "
            "select i, mod(i * 7919, 1000), i * 1000003, i / 4, mod(i, 977) / 3, sysdate, "
            "'NAME_' || mod(i * 31, 50000), 'CITY_' || mod(i, 300), 'COMMENT ' || i, 'Y' from n")
                                .arg(rowCount));
        connection.commit();
    });
}

void BM_FetchIntoMemTable(benchmark::State &state)
{
    const auto driver = makeDriver();
    DriverRegistry::registerDriver(driver);
    OracleSession session;
    session.setConnectParams({QString::fromLatin1(EmulatorDriver::Name), QStringLiteral("BENCH"), QStringLiteral("bench"),
                              QStringLiteral("BENCH"), {}, false, cmNormal, {}});
    session.connect();
    fillTable(session);
    const double peakBeforeFetch = peakRssMb();

    qint64 rows = 0;
    for (auto _ : state) {
        OracleQuery query(&session);
        query.setSql(QStringLiteral("select * from big"));
        query.setUniDirectional(true);
        query.setFetchRows(1000);
        query.open();
        MemTable table;
        for (const FieldDef &def : query.fieldDefs())
            table.addField(def);
        table.open();
        ControlsDisabled quietQuery(query);
        ControlsDisabled quietTable(table);
        QVariantList values(query.fieldCount());
        for (; !query.eof(); query.next()) {
            for (int i = 0; i < query.fieldCount(); ++i)
                values[i] = query.value(i);
            table.appendRow(values);
        }
        rows = table.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    // The database itself lives in this process; the fetch's own peak is the difference.
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["peak_rss_before_fetch_mb"] = peakBeforeFetch;
    session.disconnect();
    DriverRegistry::unregisterDriver(driver->name());
}

} // namespace

BENCHMARK(BM_FetchIntoMemTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
