#pragma once

#include "ProgramBenchmarkMain.h"

#include <QApplication>

// The main of a benchmark that needs widgets: offscreen unless a platform is chosen.
inline int runGuiBenchmarks(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runProgramBenchmarks(argc, argv);
}
