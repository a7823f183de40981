#pragma once

#include "platform/data/AllocatorArena.h"
#include "platform/data/LocalTimeZone.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark that needs widgets: offscreen unless a platform is chosen.
inline int runGuiBenchmarks(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pinLocalTimeZone(); // as the program does at start
    tuneAllocator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
