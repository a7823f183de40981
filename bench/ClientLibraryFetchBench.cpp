// Fetching 1,000,000 rows of 10 mixed columns into a memory table through the client-library
// backend (over the stand-in client library, tests/platform/oracle/oci/standin, which the Demo
// database serves) against the same fetch through the in-process driver, measured in the same run:
//   oci_fetch_ratio_to_inprocess  client-library fetch time / in-process fetch time (target at most 1.5)
// The stand-in does the Demo's work and the client library's buffer conversions, so a slow define
// or copy in the backend shows here.

#include "BigRows.h"
#include "MemTableFetch.h"
#include "ProgramBenchmarkMain.h"
#include "platform/oracle/oci/ClientLibrary.h"
#include "platform/oracle/oci/ClientLibrarySetting.h"
#include "platform/oracle/oci/OciDriver.h"
#include "platform/oracle/oci/OciEnvironment.h"

#include <QLibrary>
#include <benchmark/benchmark.h>

namespace {

class StandInSetting : public ClientLibrarySetting
{
public:
    QString ociLibraryPath() const override { return QStringLiteral(TESMORA_STANDIN_CLIENT_LIBRARY); }
};

// A session of the client-library backend on the benchmark's database, served by the stand-in.
OracleSession &clientSession()
{
    static OracleSession *session = [] {
        demo(); // the table, and the emulator driver registered
        ClientLibrarySetting::install(std::make_unique<StandInSetting>());
        const auto environment = OciEnvironment::obtain(clientLibraryCandidates(StandInSetting().ociLibraryPath(), nullptr));
        QLibrary library(environment->libraryFile());
        const auto serve = reinterpret_cast<void (*)(OracleDriver *)>(library.resolve("standInServe"));
        if (!serve)
            qFatal("%s is not the stand-in client library", TESMORA_STANDIN_CLIENT_LIBRARY);
        serve(DriverRegistry::driver(QString::fromLatin1(EmulatorDriver::Name)).get());
        DriverRegistry::registerDriver(std::make_shared<OciDriver>());
        auto *made = new OracleSession;
        made->setConnectParams({QStringLiteral("oci"), QStringLiteral("BENCH"), QStringLiteral("bench"),
                                QStringLiteral("BENCH"), {}, false, cmNormal, {}});
        made->connect();
        return made;
    }();
    return *session;
}

double fetchSeconds(OracleSession &session, benchmark::State &state)
{
    QElapsedTimer timer;
    timer.start();
    MemTable table;
    fetchIntoMemTable(session, QStringLiteral("select * from big"), table);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (table.recordCount() != rowCount)
        state.SkipWithError("the table did not get every row");
    return seconds;
}

void BM_ClientLibraryFetch(benchmark::State &state)
{
    OracleSession &client = clientSession();
    for (auto _ : state) {
        const double inProcess = fetchSeconds(demo().session(), state);
        const double viaClient = fetchSeconds(client, state);
        state.SetIterationTime(viaClient);
        state.counters["inprocess_s"] = inProcess;
        state.counters["oci_fetch_s"] = viaClient;
        state.counters["oci_fetch_ratio_to_inprocess"] = viaClient / inProcess;
    }
}

} // namespace

BENCHMARK(BM_ClientLibraryFetch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->ComputeStatistics("min", minimum);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
