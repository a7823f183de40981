#pragma once

#include "platform/data/AllocatorArena.h"
#include "platform/data/LocalTimeZone.h"

#include <benchmark/benchmark.h>

// Runs the benchmarks in the process settings the program makes at start (time zone, allocator).
inline int runProgramBenchmarks(int argc, char **argv)
{
    pinLocalTimeZone();
    tuneAllocator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
