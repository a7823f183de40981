#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <QString>
#include <atomic>
#include <functional>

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
// Whether the calling thread's calls count as the GUI thread's: the GUI thread itself, or a thread
// carrying out a GUI-thread call on its behalf (GuiStandIn) while the GUI thread waits for it.
bool actsForGuiThread();

// Marks the calling thread, for a scope, as carrying out a call of the GUI thread: the guard treats
// its calls as the GUI thread's, and its waits for a lock end with ORA-01013 once `broken` is set.
class GuiStandIn
{
public:
    explicit GuiStandIn(const std::atomic<bool> &broken);
    ~GuiStandIn();
    GuiStandIn(const GuiStandIn &) = delete;
    GuiStandIn &operator=(const GuiStandIn &) = delete;

private:
    const std::atomic<bool> *m_outer;
};
// Whether the GUI-thread call the calling thread carries out was broken; false elsewhere.
bool standInBroken();
[[noreturn]] void raiseCancelled();

// Takes `mutex`, waiting as long as it takes, except that a wait of a GUI stand-in, or one with a
// `broken` test, ends with ORA-01013 once broken.
template<class Mutex>
void waitFor(Mutex &mutex, const std::function<bool()> &broken = {})
{
    const bool standIn = !onGuiThread() && actsForGuiThread();
    if (!standIn && !broken) {
        mutex.lock();
        return;
    }
    // No signal comes when the lock is let go, so the wait looks for the break now and then.
    constexpr int breakLatencyMs = 50;
    while (!mutex.tryLock(breakLatencyMs)) {
        if ((broken && broken()) || standInBroken())
            raiseCancelled();
    }
}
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

// Locks `mutex`. For the GUI thread, when another thread holds it for a window's run (`runHolder()`
// names the window), refuses the call, or under the guard fails naming it (`callName()`); in strict
// mode it fails on any other thread's hold. Else waits (waitFor: a stand-in's wait ends at a break).
template<class Mutex, class CallName, class RunHolder>
void lock(Mutex &mutex, const CallName &callName, const RunHolder &runHolder, const std::function<bool()> &broken = {})
{
    if (!actsForGuiThread()) {
        waitFor(mutex, broken);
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
    if (onGuiThread())
        mutex.lock();
    else
        waitFor(mutex, broken);
}

// Locks `mutex`, a lock that stands for the server's own work (the Demo's database lock, which a
// server's sessions would not share): a GUI-thread call carried out by a stand-in waits for it as
// for the server, breakably, whatever holds it; other callers go through lock().
template<class Mutex, class CallName, class RunHolder>
void lockServerSide(Mutex &mutex, const CallName &callName, const RunHolder &runHolder,
                    const std::function<bool()> &broken = {})
{
    if (!onGuiThread() && actsForGuiThread()) {
        waitFor(mutex, broken);
        return;
    }
    lock(mutex, callName, runHolder, broken);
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
