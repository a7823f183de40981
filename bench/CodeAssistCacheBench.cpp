// The code-assistant cache with 100,000 cached rows (the connected user's object list): looking a
// word up (CheckWordInCache, target under 20 µs) and an owner's object (CheckObjByOwnInCache, under
// 20 µs), and storing a list of 100,000 rows (under 30 ms). Each time is also given as a ratio to
// its anchor measured in the same run: for the look-ups one case-insensitive scan of the rows for
// the name (what a filtered table would do), for storing one copy of the rows' values.

#include "codeassist/cache/CodeAssistCache.h"
#include "core/services/SessionServices.h"
#include "platform/data/MemTable.h"
#include "shell/datamodules/CacheTables.h"
#include "shell/datamodules/MemTableFields.h"

#include "MemTableAnchors.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRows = 100'000;
const QString kLastName = QStringLiteral("object_%1").arg(kRows - 1, 6, 10, QChar(u'0'));

class Scott : public SessionServices
{
public:
    QString User() const override { return QStringLiteral("SCOTT"); }
    bool Connected() const override { return true; }
    void ClearCasheUserObjects() override {}
};

MemTable &objectList()
{
    static MemTable *list = [] {
        auto *table = new MemTable;
        CreateMemTable(*table, {{QStringLiteral("Name"), FieldKind::String, 130},
                                {QStringLiteral("Type"), FieldKind::String, 100},
                                {QStringLiteral("Comment"), FieldKind::String, 1000},
                                {QStringLiteral("ImgInd"), FieldKind::Integer, 0}});
        static const QString kinds[] = {QStringLiteral("table"), QStringLiteral("view"), QStringLiteral("package"),
                                        QStringLiteral("sequence")};
        for (int row = 0; row < kRows; ++row)
            table->appendRow({QStringLiteral("object_%1").arg(row, 6, 10, QChar(u'0')), kinds[row % 4],
                              QStringLiteral("comment %1").arg(row), row % 4});
        return table;
    }();
    return *list;
}

struct FilledCache
{
    MemTable index, rows, simpleQueryRows;
    CodeAssistCache cache{index, rows};

    FilledCache()
    {
        MainSession::install(std::make_unique<Scott>());
        CreateCodeAssistCacheTables(index, rows, simpleQueryRows);
        cache.SaveCodeAssistentDataToCache(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), {},
                                           99, objectList());
    }
};

// The look-up anchor: the rows scanned for the name without regard to case.
double scanAnchorMs(const MemTable &rows)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 5; ++round)
        benchmark::DoNotOptimize(rows.findRow(QStringLiteral("Name"), {kLastName}, LocateOption::CaseInsensitive));
    return msSince(start) / 5;
}

void reportUs(benchmark::State &state, const char *name, double totalMs, double anchorMs)
{
    const double us = totalMs * 1000.0 / double(state.iterations());
    state.counters[std::string(name) + "_us"] = us;
    state.counters["anchor_us"] = anchorMs * 1000.0;
    state.counters[std::string(name) + "_per_anchor"] = us / (anchorMs * 1000.0);
}

void BM_CheckWordInCache(benchmark::State &state)
{
    FilledCache filled;
    QString owner, name, member;
    TObjectTypeWj type = wjUnknown;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.cache.CheckWordInCache(kLastName, false, owner, name, member, type));
    const double elapsed = msSince(start);
    if (type == wjUnknown)
        state.SkipWithError("the word was not found");
    reportUs(state, "CheckWordInCache", elapsed, scanAnchorMs(filled.rows));
}

void BM_CheckObjByOwnInCache(benchmark::State &state)
{
    FilledCache filled;
    const QString wanted = kLastName.toUpper();
    TObjectTypeWj type = wjUnknown;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(type = filled.cache.CheckObjByOwnInCache(QStringLiteral("SCOTT"), wanted));
    const double elapsed = msSince(start);
    if (type == wjUnknown)
        state.SkipWithError("the object was not found");
    reportUs(state, "CheckObjByOwnInCache", elapsed, scanAnchorMs(filled.rows));
}

void BM_StoreList(benchmark::State &state)
{
    MainSession::install(std::make_unique<Scott>());
    MemTable &source = objectList();
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemTable index, rows, simpleQueryRows;
        CreateCodeAssistCacheTables(index, rows, simpleQueryRows);
        CodeAssistCache cache(index, rows);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        cache.SaveCodeAssistentDataToCache(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), {},
                                           99, source);
        totalMs += msSince(start);
        benchmark::DoNotOptimize(rows.recordCount());
    }
    const double ms = totalMs / double(state.iterations());
    const double anchor = copyAnchorMs(source);
    state.counters["store_100000_rows_ms"] = ms;
    state.counters["anchor_ms"] = anchor;
    state.counters["store_100000_rows_per_anchor"] = ms / anchor;
}

} // namespace

BENCHMARK(BM_CheckWordInCache);
BENCHMARK(BM_CheckObjByOwnInCache);
BENCHMARK(BM_StoreList)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
