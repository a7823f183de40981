#pragma once

#include <QElapsedTimer>

// The seconds `work` takes, on the monotonic clock.
inline double secondsOf(const auto &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}
