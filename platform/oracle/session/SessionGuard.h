#pragma once

#include <QString>

// Keeps the GUI thread from waiting on a session. Under the guard (the environment variable
// TESMORA_SESSION_GUARD, which the test suite sets to 1) a GUI-thread call that finds a session's call
// lock, or the Demo's database lock, held by another thread for a window's run (a statement, script,
// debug run, import...) stops the program, naming the call, where it would otherwise wait as long as
// the run: a command that needs a busy session must be disabled, queued behind the run or answered at
// once instead. With TESMORA_SESSION_GUARD=strict it also stops on a lock a worker holds for the
// program's own short reads (folder loads, the user's objects, code assistance), which the GUI thread
// waits out today.
namespace SessionGuard {

enum class Level { Off, Runs, Strict };

// Whether the calling thread is the application's GUI thread (false without an application object).
bool onGuiThread();
Level level();
// Stops the program with a message naming `call`; what the guard does when it fires.
[[noreturn]] void fail(const QString &call);

// A worker thread's call begins and ends (OracleSession marks each, saying whether it serves a
// window's run); the locks the thread takes meanwhile remember whether it serves one. Calls nest.
void enterWorkerCall(bool servesRun);
void leaveWorkerCall();
bool threadServesRun();

// A worker call for a scope, for code that holds locks outside OracleSession::call (tests).
class RunCall
{
public:
    explicit RunCall(bool servesRun) { enterWorkerCall(servesRun); }
    ~RunCall() { leaveWorkerCall(); }
    RunCall(const RunCall &) = delete;
    RunCall &operator=(const RunCall &) = delete;
};

// Locks `mutex`. On the GUI thread under the guard, when another thread holds it, fails naming the
// call (`callName()`) if that thread serves a run (`heldForRun()`), or in strict mode; else waits.
template<class Mutex, class CallName, class HeldForRun>
void lock(Mutex &mutex, const CallName &callName, const HeldForRun &heldForRun)
{
    if (onGuiThread()) {
        const Level guard = level();
        if (guard != Level::Off && !mutex.tryLock()) {
            if (guard == Level::Strict || heldForRun())
                fail(callName());
            mutex.lock();
        } else if (guard == Level::Off) {
            mutex.lock();
        }
        return;
    }
    mutex.lock();
}

} // namespace SessionGuard
