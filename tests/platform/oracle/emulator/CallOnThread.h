#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <QThread>
#include <functional>
#include <future>

// A call of another session made from a thread of its own, as a second window makes it.

// Starts `call` on a thread of its own and returns once `waiting()` holds (or the call ended).
inline std::future<void> startWaitingCall(const std::function<void()> &call, const std::function<bool()> &waiting)
{
    std::future<void> running = std::async(std::launch::async, call);
    while (running.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !waiting())
        QThread::yieldCurrentThread();
    return running;
}

// The ORA code the call ended with; 0 when it succeeded.
inline int errorCodeOf(std::future<void> &running)
{
    try {
        running.get();
    } catch (const OracleError &error) {
        return error.code();
    }
    return 0;
}
