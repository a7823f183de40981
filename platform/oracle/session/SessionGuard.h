#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <QString>

// Keeps the GUI thread from waiting on a session. A GUI-thread call that finds a session's call lock,
// or the Demo's database lock, held by another thread for a window's run (a statement, script, debug
// run, import...) does not wait as long as the run: in the program it raises SessionBusyError, naming
// the window that holds the lock, and the command stops there. Under the guard (the environment
// variable TESMORA_SESSION_GUARD, which the test suite sets to 1) it stops the program instead, naming
// the call, so that tests find every such call: a command that needs a busy session must be disabled,
// queued behind the run or answered at once instead. With TESMORA_SESSION_GUARD=strict it also stops
// on a lock a worker holds for the program's own short reads (folder loads, the user's objects, code
// assistance), which the GUI thread waits out today.
namespace SessionGuard {

enum class Level { Off, Runs, Strict };

// Whether the calling thread is the application's GUI thread (false without an application object).
bool onGuiThread();
Level level();
// Stops the program with a message naming `call`; what the guard does when it fires.
[[noreturn]] void fail(const QString &call);
// Raises SessionBusyError naming the window whose run holds the lock; what the program does instead.
[[noreturn]] void refuse(const QString &runHolder);

// A worker thread's call begins and ends (OracleSession marks each, naming the window whose run it
// serves, or none); the locks the thread takes meanwhile remember that window. Calls nest, and an
// outer call's run holds for the calls inside it.
void enterWorkerCall(const QString &runHolder);
void leaveWorkerCall();
// The window whose run the calling thread's call serves; empty when it serves none.
QString threadRunHolder();

// A worker call for a scope, for code that holds locks outside OracleSession::call (tests).
class RunCall
{
public:
    explicit RunCall(const QString &runHolder) { enterWorkerCall(runHolder); }
    ~RunCall() { leaveWorkerCall(); }
    RunCall(const RunCall &) = delete;
    RunCall &operator=(const RunCall &) = delete;
};

// Locks `mutex`. On the GUI thread, when another thread holds it for a window's run (`runHolder()`
// names the window), refuses the call, or under the guard fails naming it (`callName()`); in strict
// mode it fails on any other thread's hold. Else waits.
template<class Mutex, class CallName, class RunHolder>
void lock(Mutex &mutex, const CallName &callName, const RunHolder &runHolder)
{
    if (!onGuiThread()) {
        mutex.lock();
        return;
    }
    if (mutex.tryLock())
        return;
    const Level guard = level();
    if (guard == Level::Strict)
        fail(callName());
    const QString holder = runHolder();
    if (!holder.isEmpty()) {
        if (guard == Level::Runs)
            fail(callName());
        refuse(holder);
    }
    mutex.lock();
}

} // namespace SessionGuard

// A GUI-thread call refused because another thread's run holds the session; its message says which
// window runs and what to do.
class SessionBusyError : public OracleError
{
public:
    explicit SessionBusyError(const QString &message)
        : OracleError(0, message)
    {
    }
};
