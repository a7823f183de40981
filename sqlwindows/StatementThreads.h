#pragma once

#include <functional>

class QThreadPool;

// The threads statements run on, off the GUI thread: one per running statement, as many as run at
// once, kept for the next statement. A script of thousands of short statements would otherwise pay
// for a new thread, with its event dispatcher, for each of them. Owned by the application, so that
// it is joined before Qt goes down.
QThreadPool &statementThreads();

// Sends a break, and again every 100 ms while serving events, until `done`: a break that comes
// before the call has reached the server is not kept for it.
void BreakUntilDone(const std::function<void()> &sendBreak, const std::function<bool()> &done);
