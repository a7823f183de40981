#pragma once

#include <QString>
#include <functional>

// How the GUI thread waits for work it hands to a thread of its own without freezing the program.
// For a short while it only waits: most calls end there, and nothing else runs meanwhile. Then the
// event loop keeps turning without user input for a moment, and after that a modal dialog names the
// work and offers Break until the work has ended. Break (the button, closing the dialog, Escape)
// calls `breakWork`, and again every 100 ms until the work ends, since a break that finds no call
// running is lost.
//
// The work runs on one of the program's worker threads (a thread of its own at once), so it never holds
// a thread that other work needs. The wait is a SessionRunWait on `markedSession` when one is given
// (the caller's frame holds a run's mark on it): that mark then ends with the work, whatever loop is
// open above the wait.
class OracleSession;

namespace BreakableWait {

struct Naming
{
    QString title; // the dialog's caption: the command or window the work serves
    QString text;  // what it does
};

// Runs `work` on a thread of its own and returns once it has ended, raising what it raised. Without
// an application object, or where a nested loop is not allowed (NoNestedLoop), it waits plainly.
void run(const Naming &naming, const std::function<void()> &work, const std::function<void()> &breakWork,
         const OracleSession *markedSession = nullptr);

// From the work's thread: the text the dialog shows for the work from now on (the statement that
// runs); does nothing on other threads.
void describeWork(const QString &text);

// Where a nested event loop would be unsafe (a destructor, a paint, a model reset), the GUI thread's
// waits within the scope wait plainly, as a call in place would.
class NoNestedLoop
{
public:
    NoNestedLoop();
    ~NoNestedLoop();
    NoNestedLoop(const NoNestedLoop &) = delete;
    NoNestedLoop &operator=(const NoNestedLoop &) = delete;

    static bool active();
};

} // namespace BreakableWait
