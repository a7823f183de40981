// Reading an INI file of many sections (grid layouts give one section per grid): reading must stay linear.
// The anchor is the same read of a tenth of the sections in the same run; "ratio_to_tenth" is about 10
// when reading is linear and about 100 when it is quadratic.

#include "ProgramBenchmarkMain.h"
#include "core/settings/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QByteArray iniOfSections(int sections)
{
    QByteArray text;
    for (int i = 0; i < sections; ++i)
        text += "[DBGrid" + QByteArray::number(i) + "]\r\nColumn.Width=80\r\nColumn.Visible=1\r\n";
    return text;
}

double secondsToParse(const QByteArray &text)
{
    const auto start = std::chrono::steady_clock::now();
    const IniFile ini = IniFile::parse(text);
    benchmark::DoNotOptimize(ini.sectionNames().size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParseIniSections(benchmark::State &state)
{
    const int sections = int(state.range(0));
    const QByteArray full = iniOfSections(sections);
    const QByteArray tenth = iniOfSections(sections / 10);
    double fullSeconds = 0;
    double tenthSeconds = 0;
    for (auto _ : state) {
        fullSeconds += secondsToParse(full);
        state.PauseTiming();
        tenthSeconds += secondsToParse(tenth);
        state.ResumeTiming();
    }
    state.counters["sections"] = double(sections);
    state.counters["ratio_to_tenth"] = fullSeconds / tenthSeconds;
}

} // namespace

BENCHMARK(BM_ParseIniSections)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
