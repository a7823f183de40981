// What reading and enforcing grants costs on an emulated database:
//   privs_ms       the user editor's privilege query ("UserPrivsDBA") for one grantee while the catalog
//                  holds 50,000 object grants and a system privilege and quota per grantee (target: under 100 ms)
//   enforce_ratio  fetching QueryFetchBench's 1,000,000 rows as a user who was granted the table, against
//                  its owner, who holds DBA: median of 5 alternating runs each, same run (target at most 1.03)

#include "MixedRows.h"
#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int grantCount = 50'000;
constexpr int grantees = 100;
constexpr int fetchedRows = 1'000'000;

// The named text the user editor loads a grantee's privileges with.
const QString userPrivsDba = QStringLiteral(
    "select privilege, owner, table_name, grantable from sys.dba_tab_privs where grantee = :n\n"
    "union all\n"
    "select privilege, admin_option, null, 'S' from sys.dba_sys_privs where grantee = :n\n"
    "union all\n"
    "select granted_role, admin_option, default_role, 'R' from sys.dba_role_privs where grantee = :n\n"
    "union all\n"
    "select tablespace_name, to_char(max_bytes), null, 'Q' from sys.dba_ts_quotas where username = :n\n"
    "order by 1");

void runStatement(DriverConnection &connection, const QString &sql)
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> none;
    cursor->execute(none);
}

// Runs a query to its last row; returns the rows.
qint64 fetchAll(DriverConnection &connection, const QString &sql, std::vector<BindValue> binds = {})
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    cursor->execute(binds);
    qint64 fetched = 0;
    QList<DriverRow> rows;
    for (;;) {
        rows.clear();
        const int count = cursor->fetch(1000, rows);
        fetched += count;
        if (count < 1000)
            return fetched;
    }
}

// OWNER (a DBA) and READER (CONNECT, granted OWNER's tables) on one database.
class GrantsDatabase
{
public:
    GrantsDatabase()
        : m_database(EmulatorDatabase::createInMemory())
    {
        for (const char *user : {"OWNER", "READER"})
            m_database->createUser(QString::fromLatin1(user), QStringLiteral("pw"), PasswordHash::MinimumWorkFactor);
        m_database->grantRole(QStringLiteral("OWNER"), QStringLiteral("DBA"));
        m_driver.addDatabase(QStringLiteral("GRANTS"), m_database);
    }

    std::unique_ptr<DriverConnection> logon(const QString &user)
    {
        ConnectParams params;
        params.userName = user;
        params.password = QStringLiteral("pw");
        params.server = QStringLiteral("GRANTS");
        return m_driver.connect(params);
    }

    EmulatorDatabase &database() { return *m_database; }

private:
    EmulatorDriver m_driver;
    std::shared_ptr<EmulatorDatabase> m_database;
};

void BM_UserPrivsDba(benchmark::State &state)
{
    GrantsDatabase grants;
    const auto owner = grants.logon(QStringLiteral("OWNER"));
    for (int i = 0; i < grantees; ++i) {
        runStatement(*owner, QStringLiteral("create user grantee%1 identified by pw quota 10M on users").arg(i));
        runStatement(*owner, QStringLiteral("grant create view to grantee%1").arg(i));
    }
    // The grants are many: they go straight into the catalog, as GRANT would leave them.
    sqlite3 *db = grants.database().handle();
    execSqlite(db, QStringLiteral("BEGIN"));
    SqliteStatement insert(db, QStringLiteral("INSERT INTO emu_tab_privs VALUES (?, 'OWNER', ?, 'OWNER', 'SELECT', 'NO')"));
    for (int i = 0; i < grantCount; ++i) {
        insert.bindAll({QStringLiteral("GRANTEE%1").arg(i % grantees), QStringLiteral("T%1").arg(i)}).run();
        insert.reset();
    }
    execSqlite(db, QStringLiteral("COMMIT"));
    for (auto _ : state) {
        std::vector<BindValue> binds(1);
        binds[0].name = QStringLiteral("n");
        binds[0].value = QStringLiteral("GRANTEE42");
        QElapsedTimer timer;
        timer.start();
        const qint64 rows = fetchAll(*owner, userPrivsDba, binds);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        state.counters["privs_ms"] = ms;
        if (rows != grantCount / grantees + 2) // and a system privilege and a quota
            state.SkipWithError("the query did not give the grantee's rows");
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void BM_EnforcedQuery(benchmark::State &state)
{
    GrantsDatabase grants;
    const auto owner = grants.logon(QStringLiteral("OWNER"));
    const auto reader = grants.logon(QStringLiteral("READER"));
    runStatement(*owner, QStringLiteral("create table big ") + MixedRows::tableColumns);
    runStatement(*owner, MixedRows::demoInsert(QStringLiteral("big"), fetchedRows));
    runStatement(*owner, QStringLiteral("commit"));
    runStatement(*owner, QStringLiteral("grant select on big to reader"));
    runStatement(*owner, QStringLiteral("create synonym reader.big for owner.big"));
    const QString sql = QStringLiteral("select * from big");
    for (auto _ : state) {
        std::vector<double> asOwner;
        std::vector<double> asReader;
        for (int run = 0; run < 5; ++run) {
            for (DriverConnection *connection : {owner.get(), reader.get()}) {
                QElapsedTimer timer;
                timer.start();
                if (fetchAll(*connection, sql) != fetchedRows)
                    state.SkipWithError("the query did not give every row");
                (connection == owner.get() ? asOwner : asReader).push_back(double(timer.nsecsElapsed()) / 1e9);
            }
        }
        state.SetIterationTime(median(asReader));
        state.counters["owner_s"] = median(asOwner);
        state.counters["reader_s"] = median(asReader);
        state.counters["enforce_ratio"] = median(asReader) / median(asOwner);
    }
}

} // namespace

BENCHMARK(BM_UserPrivsDba)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnforcedQuery)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
