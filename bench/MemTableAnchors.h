#pragma once

#include "platform/data/MemTable.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Milliseconds since `start`.
inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The anchor of copying a table: every value of `source` read once into a list.
inline double copyAnchorMs(const MemTable &source)
{
    const auto start = std::chrono::steady_clock::now();
    QList<QVariant> values;
    values.reserve(qsizetype(source.recordCount()) * source.fieldCount());
    for (int row = 0; row < source.recordCount(); ++row)
        for (int field = 0; field < source.fieldCount(); ++field)
            values.append(source.valueAt(row, field));
    benchmark::DoNotOptimize(values.data());
    return msSince(start);
}
