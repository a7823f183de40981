#include "FuzzSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void ensureFuzzEnvironment()
{
    static QTemporaryDir settings;
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    static int argc = 1;
    static char name[] = "tesmora-fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

void fuzzFailure(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}
