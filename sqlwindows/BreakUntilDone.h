#pragma once

#include <functional>

// Sends a break, and again every 100 ms while serving events, until `done`: a break that comes
// before the call has reached the server is not kept for it.
void BreakUntilDone(const std::function<void()> &sendBreak, const std::function<bool()> &done);
