#include "shell/app/StartupStallReport.h"

#include "core/system/GuiStallMeter.h"

#include <QTimer>

#include <cstdio>
#include <memory>

void reportStartupStallWhenAsked(QObject &owner)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TESMORA_REPORT_STARTUP_STALL", &ok);
    if (!ok || seconds <= 0)
        return;
    auto meter = std::make_shared<GuiStallMeter>();
    meter->start();
    QTimer::singleShot(seconds * 1000, &owner, [meter] {
        meter->stop();
        std::fprintf(stderr, "startup_max_stall_ms=%lld\n", static_cast<long long>(meter->maxStallMs()));
        std::fflush(stderr);
    });
}
