#pragma once

#include "plsql/debug/DebugListings.h"
#include "plsql/debug/DebugServerCalls.h"
#include "plsql/debug/DebugWorker.h"
#include "plsql/debug/TBreakPointsListWj.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <deque>
#include <optional>
#include <memory>

class DebugClock;
class DebugTimer;
class OracleSession;
class OracleSql;
struct TGlobBreakPointWj;

// Where a command left the program: the stop line the server reported (1-based; 0 when it names
// none), its unit and, for a line above 0, the call stack and the server's breakpoints.
struct DebugStop
{
    int line = 0;
    int nameSpace = 0;
    QString owner;
    QString name;
    std::vector<DebugCallStackRow> callStack;
    std::vector<DebugBreakpointRow> breakpoints;
};

// How a run ended: the script's error (empty when none; ORA-01013 after a break) and its offset in
// the script, or the failure that ended the start.
struct DebugRunEnd
{
    QString error;
    int errorOffset = -1;
    bool startFailed = false;
    // The target session was left to a call that did not come back; it is closed when it does.
    bool targetLeft = false;
};

// One debug run of a test script, without widgets: the script runs on the target session on a
// statement thread, and every DBMS_DEBUG statement runs on the debugger session on the debugger's
// worker, so no server wait blocks the GUI thread. Each session is used by one thread at a time;
// only a break crosses threads. The pauses and deadlines are timers on `clock`.
//
// States: Idle -> Starting -> Stopped <-> Running; Break, the script's end or a failed start lead
// through Ending back to Idle.
class DebugController : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Starting, Stopped, Running, Ending };
    enum class Command { Run, StepInto, StepOver, StepOut, NextException };

    struct StartRequest
    {
        OracleSession *target = nullptr;   // connected, the script's binds ready
        OracleSession *debugger = nullptr; // connected by the start when it is not
        std::unique_ptr<OracleSql> script; // on the target session
        int serverMajorVersion = 0;
    };

    explicit DebugController(DebugClock &clock, QObject *parent = nullptr);
    // Waits for the workers: a window goes only after its runs' calls came back.
    ~DebugController() override;

    // The clock of the waits; changed only between runs.
    void setClock(DebugClock &clock) { m_clock = &clock; }

    State state() const { return m_state; }
    bool isStopped() const { return m_state == State::Stopped; }
    // The stop line of the run, -1 while none.
    int currentLine() const { return m_currentLine; }
    // Whether a call of this controller still runs on some session (a left target's included).
    bool hasRunningCalls() const;
    // Whether a debugger statement is under way (commands wait for it).
    bool isDebuggerBusy() const { return m_debugWorker.isBusy(); }
    // The last run's script, holding its out values once the run ended; null before the first.
    OracleSql *script() const { return m_script.get(); }

    // The window's own breakpoints; the globals are the shared module's.
    TBreakPointsListWj &breakPoints() { return m_breakPoints; }
    // A global breakpoint set in this run and disabled since.
    bool isGlobalDisabled(const TGlobBreakPointWj &global) const;
    bool isGlobalRefused(const TGlobBreakPointWj &global) const;

    void start(StartRequest request);
    // False when the run is not stopped at a line or a call is under way; a command given while
    // values are being read runs once they are read.
    bool command(Command command);
    // Reads or assigns values on the debugger session while the run is stopped, one call after
    // another in the order asked; `done` comes on the GUI thread. Calls still queued when the run
    // goes on or ends are dropped. False when the run is not stopped.
    using Inspection = std::function<void(const DebugServerCalls &)>;
    bool inspect(Inspection call, DebugWorker::Done done);
    // Ends the run (Break); safe at any time.
    void debugOff();
    // Holds a left target session (see targetSessionLeft) alive until its call has returned, for an
    // owner that goes on with another one.
    void keepLeftSession(std::shared_ptr<OracleSession> session);

    // Grid actions while stopped; false when the run is not stopped or a call is under way.
    bool setBreakpointEnabled(int windowBreakpointId, bool enable);
    bool setGlobalEnabled(const TGlobBreakPointWj &global, bool enable);
    bool deleteBreakpoint(int windowBreakpointId);

    // Limits of the waits, in milliseconds of the clock and round trips.
    static constexpr int kAttachPauseMs = 300;
    static constexpr int kTargetStartMs = 5000;
    static constexpr int kBreakDeadlineMs = 7000;
    static constexpr int kReleaseRepeatMs = 500;
    static constexpr int kReleaseDeadlineMs = 10000;
    static constexpr int kMaxDepthRoundTrips = 1000;

Q_SIGNALS:
    void stateChanged(DebugController::State state);
    void stopped(const DebugStop &stop);
    // A command or grid action failed; the run stays stopped where it was.
    void callFailed(const QString &error);
    // A wait gave up; the run goes on ending.
    void notice(const QString &text);
    void ended(const DebugRunEnd &end);
    // The window's or a global breakpoint changed its state on the server.
    void breakpointsChanged();
    // The target session was left to its call (see DebugRunEnd::targetLeft); `returned` follows
    // when the call came back, on the GUI thread.
    void targetSessionLeft(OracleSession *session);
    void leftTargetReturned(OracleSession *session);

private:
    struct BreakpointOp;
    struct Details;
    struct LeftTarget;

    void setState(State state);
    void startTarget();
    void waitForTargetStart(int waitedMs);
    void attachAndFirstStop();
    void onTargetEnded(const DebugWorker::Outcome &outcome);
    void stopAt(const DebugRuntimeInfo &info, const Details &details);
    bool continueEndingWhenAsked();
    void continueEnding();
    void breakTarget();
    void leaveTarget();
    void releaseTarget();
    void runOnTarget(DebugWorker::Job job, DebugWorker::Done done);
    void finishRun();
    void lastDebugCommand(int attempt);
    bool runBreakpointCall(std::function<void(const DebugServerCalls &)> call, std::function<void()> applied);

    std::shared_ptr<std::vector<BreakpointOp>> breakpointOps();
    void applyBreakpointOps(const std::vector<BreakpointOp> &ops);
    static void sendBreakpointOps(const DebugServerCalls &calls, std::vector<BreakpointOp> &ops);
    void markRefusedPlaces(const std::vector<DebugBreakpointRow> &rows);
    void runNextInspection();

    DebugClock *m_clock;
    DebugWorker m_debugWorker;
    std::unique_ptr<DebugWorker> m_targetWorker;
    std::vector<std::unique_ptr<LeftTarget>> m_leftTargets;
    std::unique_ptr<DebugTimer> m_waitTimer;
    std::unique_ptr<DebugTimer> m_deadlineTimer;

    State m_state = State::Idle;
    OracleSession *m_target = nullptr;
    OracleSession *m_debugger = nullptr;
    std::unique_ptr<OracleSql> m_script;
    int m_serverMajorVersion = 0;
    QString m_debugSessionId;
    DebugRuntimeInfo m_runtime;
    int m_currentLine = -1;
    bool m_attached = false;
    bool m_targetRunning = false;
    bool m_targetLeft = false;
    bool m_breakSent = false;
    bool m_releaseStarted = false;
    bool m_releaseDone = false;
    bool m_detached = false;
    bool m_plsqlDebugOff = false;
    bool m_finishing = false;
    int m_releaseAttempt = 0;
    DebugRunEnd m_end;
    std::shared_ptr<std::atomic<bool>> m_cancel;

    struct PendingInspection
    {
        Inspection call;
        DebugWorker::Done done;
    };
    std::deque<PendingInspection> m_inspections;
    bool m_inspecting = false;
    std::optional<Command> m_commandAfterInspections;

    void forgetGlobals();

    TBreakPointsListWj m_breakPoints;
    struct GlobalState
    {
        int number = 0;
        bool active = true;
        bool refused = false;
    };
    // The globals set in this run, by unit and line; each is set once and deleted once removed.
    QHash<QString, GlobalState> m_globals;
};
