#include "plsql/debug/DebugController.h"

#include "core/objects/ObjectKinds.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/DebugTexts.h"
#include "plsql/debug/TDMTestWGeneral.h"

#include <QSet>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Break flags of DBMS_DEBUG.CONTINUE.
constexpr int kBreakAnyCall = 12;
constexpr int kBreakNextLine = 32;
constexpr int kBreakAnyReturn = 512;
constexpr int kBreakException = 2;
constexpr int kRunOn = 0;

const QString kAnonymous = QStringLiteral("<ANONYMOUS>");

QString globalKey(const TGlobBreakPointWj &global)
{
    return global.ObjType + u'\n' + global.ObjOwner + u'\n' + global.ObjName + u'\n' + QString::number(global.Line);
}

// The global breakpoint of the key in the shared list; null when it was removed.
TGlobBreakPointWj *globalOfKey(const QString &key)
{
    if (TDMTestWGeneral *module = DMTestWGeneral()) {
        TGlobBreakPointsListWj &globals = module->GlobBreakPoints;
        for (qsizetype i = 0; i < globals.size(); ++i) {
            if (globalKey(globals.at(i)) == key)
                return &globals.at(i);
        }
    }
    return nullptr;
}

bool isTerminated(const DebugRuntimeInfo &info)
{
    return info.terminated.toInt() == 1;
}

// The inputs a command changes; the others keep what the last round trip left in them.
int prepareCommand(DebugRuntimeInfo &info, DebugController::Command command)
{
    using Command = DebugController::Command;
    info.contResult = 0;
    if (command == Command::StepInto) {
        info.reason = 6;
        return kBreakAnyCall;
    }
    info.stackdepth = 1;
    info.interpreterdepth = QVariant();
    if (command == Command::StepOver) {
        info.reason = 9;
        return kBreakNextLine;
    }
    info.terminated = QVariant();
    info.breakpoint = 0;
    info.reason = 6;
    switch (command) {
    case Command::Run: return kRunOn;
    case Command::StepOut: return kBreakAnyReturn;
    default: return kBreakException;
    }
}

// The continue that lets a waiting target run on while debugging is switched off.
DebugRuntimeInfo releasingInfo(int attempt)
{
    static const int kReasons[] = {25, 21, 11, 15};
    DebugRuntimeInfo info;
    info.terminated = 1;
    info.interpreterdepth = 0;
    info.reason = kReasons[attempt % 4];
    info.contResult = 0;
    return info;
}

bool sameUnitName(const QString &listed, const QString &name)
{
    const auto plain = [](const QString &text) { return text == kAnonymous ? QString() : text; };
    return plain(listed).compare(plain(name), Qt::CaseInsensitive) == 0;
}

bool isListed(const std::vector<DebugBreakpointRow> &rows, const QString &owner, const QString &name, int line)
{
    return std::any_of(rows.begin(), rows.end(), [&](const DebugBreakpointRow &row) {
        return row.Owner.compare(owner, Qt::CaseInsensitive) == 0 && sameUnitName(row.Name, name) && row.Line.toInt() == line;
    });
}

} // namespace

struct DebugController::BreakpointOp
{
    enum class Kind { SetWindow, DeleteWindow, SetGlobal, DeleteGlobal };
    Kind kind = Kind::SetWindow;
    int windowId = 0;
    QString globalKey;
    DebugUnit unit;
    int line = 0;
    int number = 0;
    bool done = false;
};

// What is read at a stop besides its place. The program has moved on by then, so a failed read
// leaves its part empty and says so; the stop stands.
struct DebugController::Details
{
    std::vector<DebugCallStackRow> callStack;
    std::vector<DebugBreakpointRow> breakpoints;
    bool breakpointsRead = false;
    QStringList failures;

    void read(const DebugServerCalls &calls, const DebugRuntimeInfo &info)
    {
        if (info.line.toInt() <= 0 || isTerminated(info))
            return;
        readPart(QStringLiteral("call stack"), [&] {
            const auto [listing, entries] = calls.callStack();
            callStack = CallStackRows(listing, entries);
        });
        readPart(QStringLiteral("breakpoints"), [&] {
            breakpoints = BreakpointRows(calls.allBreakpoints());
            breakpointsRead = true;
        });
    }

private:
    void readPart(const QString &part, const std::function<void()> &read)
    {
        try {
            read();
        } catch (const std::exception &error) {
            failures.append(QStringLiteral("The %1 could not be read: %2").arg(part, QString::fromUtf8(error.what())));
        }
    }
};

// A target session given up on while its call runs: the worker and the script stay until it returns.
struct DebugController::LeftTarget
{
    std::shared_ptr<OracleSession> keeper; // goes after the worker
    std::unique_ptr<DebugWorker> worker;
    OracleSession *session = nullptr;
    std::unique_ptr<OracleSql> script; // the script's statement when the call is the script's
};

DebugController::DebugController(DebugClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_debugWorker(*this)
    , m_targetWorker(std::make_unique<DebugWorker>(*this))
    , m_cancel(std::make_shared<std::atomic<bool>>(false))
{
}

DebugController::~DebugController()
{
    if (m_targetWorker->isBusy() && m_target)
        m_target->breakExec();
    if (m_debugWorker.isBusy() && m_debugger)
        m_debugger->breakExec();
    forgetGlobals();
}

bool DebugController::hasRunningCalls() const
{
    return m_debugWorker.isBusy() || m_targetWorker->isBusy() || !m_leftTargets.empty();
}

void DebugController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool DebugController::isGlobalDisabled(const TGlobBreakPointWj &global) const
{
    const auto found = m_globals.constFind(globalKey(global));
    return found != m_globals.cend() && !found->active;
}

bool DebugController::isGlobalRefused(const TGlobBreakPointWj &global) const
{
    const auto found = m_globals.constFind(globalKey(global));
    return found != m_globals.cend() && found->refused;
}

// Start

void DebugController::start(StartRequest request)
{
    Q_ASSERT(m_state == State::Idle && !m_targetWorker->isBusy());
    m_target = request.target;
    m_debugger = request.debugger;
    m_script = std::move(request.script);
    m_serverMajorVersion = request.serverMajorVersion;
    m_debugSessionId.clear();
    m_end = {};
    m_attached = m_targetLeft = m_breakSent = m_finishing = false;
    m_releaseStarted = m_releaseDone = m_detached = m_plsqlDebugOff = false;
    m_releaseAttempt = 0;
    m_currentLine = -1;
    forgetGlobals();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_breakPoints.markAllNew();
    for (qsizetype i = 0; i < m_breakPoints.size(); ++i)
        m_breakPoints.at(i).bErrPlace = false;
    setState(State::Starting);

    auto id = std::make_shared<QString>();
    OracleSession *target = m_target;
    OracleSession *debugger = m_debugger;
    const int version = m_serverMajorVersion;
    m_debugWorker.run(
        [target, debugger, version, id] {
            const DebugServerCalls onTarget(*target);
            if (!debugger->isConnected())
                debugger->connect();
            if (version > 8) {
                onTarget.execute(DebugTexts::interpretedCode());
                *id = onTarget.debugOn(version);
                DebugServerCalls(*debugger).execute(DebugTexts::interpretedCode());
            }
            onTarget.execute(DebugTexts::plsqlDebug(true));
        },
        [this, id](const DebugWorker::Outcome &outcome) {
            if (outcome.failed()) {
                m_end.error = outcome.error;
                m_end.startFailed = true;
                debugOff();
                return;
            }
            m_debugSessionId = *id;
            if (!continueEndingWhenAsked())
                startTarget();
        });
}

void DebugController::runOnTarget(DebugWorker::Job job, DebugWorker::Done done)
{
    DebugWorker *worker = m_targetWorker.get();
    worker->run(std::move(job), [this, worker, done = std::move(done)](const DebugWorker::Outcome &outcome) {
        if (worker == m_targetWorker.get()) {
            done(outcome);
            return;
        }
        // A left target's call came back: its session may go now.
        const auto left = std::find_if(m_leftTargets.begin(), m_leftTargets.end(),
                                       [worker](const auto &candidate) { return candidate->worker.get() == worker; });
        if (left != m_leftTargets.end()) {
            const std::shared_ptr<OracleSession> keeper = std::move((*left)->keeper);
            OracleSession *session = (*left)->session;
            m_leftTargets.erase(left);
            Q_EMIT leftTargetReturned(session);
        }
    });
}

void DebugController::startTarget()
{
    OracleSql *script = m_script.get();
    m_targetRunning = true;
    runOnTarget([script] { script->execute(); }, [this](const DebugWorker::Outcome &outcome) { onTargetEnded(outcome); });
    m_waitTimer = m_clock->after(kAttachPauseMs, [this] { waitForTargetStart(kAttachPauseMs); });
}

// The target has had its pause to reach its first wait; a worker that has not even started gets
// until the deadline.
void DebugController::waitForTargetStart(int waitedMs)
{
    if (m_state != State::Starting || !m_targetRunning)
        return;
    if (m_targetWorker->hasStarted()) {
        attachAndFirstStop();
        return;
    }
    if (waitedMs >= kTargetStartMs) {
        m_end.error = QStringLiteral("The debugged script did not start within %1 seconds.").arg(kTargetStartMs / 1000);
        debugOff();
        return;
    }
    constexpr int kPollMs = 100;
    m_waitTimer = m_clock->after(kPollMs, [this, waitedMs] { waitForTargetStart(waitedMs + kPollMs); });
}

void DebugController::attachAndFirstStop()
{
    auto ops = breakpointOps();
    auto info = std::make_shared<DebugRuntimeInfo>(m_runtime);
    info->line = QVariant();
    info->terminated = 0;
    info->interpreterdepth = 1;
    info->reason = 2;
    info->contResult = QVariant();
    auto details = std::make_shared<Details>();
    auto attached = std::make_shared<std::atomic<bool>>(false);
    const QString id = m_debugSessionId;
    OracleSession *debugger = m_debugger;
    m_debugWorker.run(
        [debugger, id, ops, info, details, attached] {
            const DebugServerCalls calls(*debugger);
            calls.attach(id);
            *attached = true;
            sendBreakpointOps(calls, *ops);
            calls.synchContinue(*info, kBreakAnyCall, false);
            details->read(calls, *info);
        },
        [this, ops, info, details, attached](const DebugWorker::Outcome &outcome) {
            m_attached = *attached;
            applyBreakpointOps(*ops);
            if (outcome.failed() && m_end.error.isEmpty())
                m_end.error = outcome.error;
            if (continueEndingWhenAsked())
                return;
            if (outcome.failed()) {
                debugOff();
                return;
            }
            m_runtime = *info;
            stopAt(*info, *details);
        });
}

void DebugController::stopAt(const DebugRuntimeInfo &info, const Details &details)
{
    m_currentLine = info.line.toInt();
    if (m_currentLine > 0 && details.breakpointsRead)
        markRefusedPlaces(details.breakpoints);
    setState(State::Stopped);
    DebugStop stop;
    stop.line = m_currentLine;
    stop.nameSpace = info.programNamespace.toInt();
    stop.owner = info.programOwner;
    stop.name = info.programName;
    stop.callStack = details.callStack;
    stop.breakpoints = details.breakpoints;
    Q_EMIT stopped(stop);
    if (!details.failures.isEmpty())
        Q_EMIT notice(details.failures.join(u'\n'));
}

// Commands

bool DebugController::command(Command command)
{
    if (m_state == State::Stopped && m_inspecting) {
        m_inspections.clear();
        m_commandAfterInspections = command;
        return true;
    }
    if (m_state != State::Stopped || m_debugWorker.isBusy())
        return false;
    setState(State::Running);
    auto ops = breakpointOps();
    auto info = std::make_shared<DebugRuntimeInfo>(m_runtime);
    info->line = m_currentLine;
    const int flags = prepareCommand(*info, command);
    auto details = std::make_shared<Details>();
    const bool toDepthZero = command != Command::Run;
    OracleSession *debugger = m_debugger;
    m_debugWorker.run(
        [debugger, ops, info, details, flags, toDepthZero, cancel = m_cancel] {
            const DebugServerCalls calls(*debugger);
            sendBreakpointOps(calls, *ops);
            calls.synchContinue(*info, flags, false);
            for (int trips = 0; toDepthZero && !isTerminated(*info) && info->interpreterdepth.toInt() > 0 && !*cancel; ++trips) {
                if (trips == kMaxDepthRoundTrips)
                    throw std::runtime_error("The debugged program did not return to its top level.");
                calls.synchContinue(*info, flags, false);
            }
            details->read(calls, *info);
        },
        [this, ops, info, details](const DebugWorker::Outcome &outcome) {
            applyBreakpointOps(*ops);
            if (continueEndingWhenAsked())
                return;
            if (outcome.failed()) {
                setState(State::Stopped);
                Q_EMIT callFailed(outcome.error);
                return;
            }
            m_runtime = *info;
            if (isTerminated(*info)) {
                debugOff();
                return;
            }
            stopAt(*info, *details);
        });
    return true;
}

// The end of a run

void DebugController::onTargetEnded(const DebugWorker::Outcome &outcome)
{
    m_targetRunning = false;
    m_deadlineTimer.reset();
    if (m_end.error.isEmpty()) {
        m_end.error = outcome.error;
        m_end.errorOffset = outcome.errorOffset;
    }
    if (m_state == State::Ending)
        continueEnding();
    else
        debugOff();
}

bool DebugController::inspect(Inspection call, DebugWorker::Done done)
{
    if (m_state != State::Stopped || m_commandAfterInspections)
        return false;
    m_inspections.push_back({std::move(call), std::move(done)});
    runNextInspection();
    return true;
}

void DebugController::runNextInspection()
{
    if (m_debugWorker.isBusy())
        return;
    if (m_inspections.empty()) {
        m_inspecting = false;
        if (const auto next = std::exchange(m_commandAfterInspections, std::nullopt))
            command(*next);
        return;
    }
    m_inspecting = true;
    PendingInspection next = std::move(m_inspections.front());
    m_inspections.pop_front();
    OracleSession *debugger = m_debugger;
    m_debugWorker.run([debugger, call = std::move(next.call)] { call(DebugServerCalls(*debugger)); },
                      [this, done = std::move(next.done)](const DebugWorker::Outcome &outcome) {
                          m_inspecting = false;
                          if (continueEndingWhenAsked())
                              return;
                          done(outcome);
                          runNextInspection();
                      });
}

void DebugController::debugOff()
{
    if (m_state == State::Idle || m_state == State::Ending)
        return;
    m_inspections.clear();
    m_commandAfterInspections.reset();
    const bool inStart = m_state == State::Starting;
    const bool running = m_state == State::Running;
    setState(State::Ending);
    *m_cancel = true;
    m_waitTimer.reset();
    if (m_debugWorker.isBusy()) {
        // A start waiting for the target gives up at once. A command (Run, a step) waits as long as
        // the program runs to its next stop: the program is broken, and the debugger's wait with it.
        if (inStart || running)
            m_debugger->breakExec();
        if (running && m_targetRunning)
            breakTarget();
        return;
    }
    continueEnding();
}

// A debugger call has come back while the run was being ended: the ending goes on.
bool DebugController::continueEndingWhenAsked()
{
    if (m_state != State::Ending)
        return false;
    continueEnding();
    return true;
}

// Each step of the ending runs once; every call or timer that comes back calls this again.
void DebugController::continueEnding()
{
    if (m_finishing)
        return;
    if (m_targetRunning) {
        if (!m_breakSent)
            breakTarget();
        return;
    }
    if (m_debugWorker.isBusy())
        return;
    const bool targetUsable = !m_targetLeft && m_target->isConnected();
    if (m_attached && targetUsable && m_debugger->isConnected() && !m_releaseStarted) {
        releaseTarget();
        return;
    }
    if (m_releaseStarted && !m_releaseDone && !m_targetLeft)
        return;
    if (m_attached && !m_detached && m_debugger->isConnected()) {
        m_detached = true;
        OracleSession *debugger = m_debugger;
        m_debugWorker.run([debugger] { DebugServerCalls(*debugger).detach(); },
                          [this](const DebugWorker::Outcome &) { continueEnding(); });
        return;
    }
    if (m_releaseStarted && !m_plsqlDebugOff && targetUsable) {
        m_plsqlDebugOff = true;
        OracleSession *target = m_target;
        runOnTarget([target] { DebugServerCalls(*target).execute(DebugTexts::plsqlDebug(false)); },
                    [this](const DebugWorker::Outcome &) { continueEnding(); });
        return;
    }
    finishRun();
}

// Breaks the script's call, releases a waiting program, and gives the call its deadline.
void DebugController::breakTarget()
{
    m_breakSent = true;
    m_target->breakExec();
    lastDebugCommand(0);
    m_deadlineTimer = m_clock->after(kBreakDeadlineMs, [this] { leaveTarget(); });
    // A break sent before the call reached the server is not kept for it: again until it ends.
    const auto repeat = std::make_shared<std::function<void()>>();
    *repeat = [this, repeat] {
        if (!m_targetRunning)
            return;
        m_target->breakExec();
        m_waitTimer = m_clock->after(kReleaseRepeatMs, *repeat);
    };
    m_waitTimer = m_clock->after(kReleaseRepeatMs, *repeat);
}

// The target session's call did not come back in time: the session stays with it, closed when it
// returns, and the run ends without it.
void DebugController::leaveTarget()
{
    if (!m_targetWorker->isBusy())
        return;
    m_targetLeft = true;
    m_end.targetLeft = true;
    m_targetRunning = false;
    m_waitTimer.reset();
    auto left = std::make_unique<LeftTarget>();
    left->worker = std::move(m_targetWorker);
    left->session = m_target;
    if (m_breakSent && !m_releaseStarted)
        left->script = std::move(m_script);
    m_leftTargets.push_back(std::move(left));
    m_targetWorker = std::make_unique<DebugWorker>(*this);
    Q_EMIT targetSessionLeft(m_target);
    continueEnding();
}

void DebugController::keepLeftSession(std::shared_ptr<OracleSession> session)
{
    const auto left = std::find_if(m_leftTargets.begin(), m_leftTargets.end(),
                                   [&session](const auto &candidate) { return candidate->session == session.get(); });
    if (left != m_leftTargets.end())
        (*left)->keeper = std::move(session);
}

// debug_off on the target, with final continues every half second meanwhile so that a program
// still waiting runs on.
void DebugController::releaseTarget()
{
    m_releaseStarted = true;
    OracleSession *target = m_target;
    runOnTarget([target] { DebugServerCalls(*target).execute(DebugTexts::debugOffStatement()); },
                [this](const DebugWorker::Outcome &) {
                    m_releaseDone = true;
                    m_waitTimer.reset();
                    m_deadlineTimer.reset();
                    continueEnding();
                });
    const auto repeat = std::make_shared<std::function<void()>>();
    *repeat = [this, repeat] {
        if (m_releaseDone)
            return;
        if (!m_debugWorker.isBusy())
            lastDebugCommand(++m_releaseAttempt);
        m_waitTimer = m_clock->after(kReleaseRepeatMs, *repeat);
    };
    lastDebugCommand(m_releaseAttempt);
    m_waitTimer = m_clock->after(kReleaseRepeatMs, *repeat);
    m_deadlineTimer = m_clock->after(kReleaseDeadlineMs, [this] {
        Q_EMIT notice(QStringLiteral("The debugged session did not leave debugging within %1 seconds; it is closed.")
                          .arg(kReleaseDeadlineMs / 1000));
        leaveTarget();
    });
}

void DebugController::lastDebugCommand(int attempt)
{
    if (m_debugWorker.isBusy() || !m_debugger->isConnected())
        return;
    auto info = std::make_shared<DebugRuntimeInfo>(releasingInfo(attempt));
    OracleSession *debugger = m_debugger;
    m_debugWorker.run([debugger, info] { DebugServerCalls(*debugger).synchContinue(*info, kBreakException, true); },
                      [this](const DebugWorker::Outcome &) { continueEnding(); });
}

void DebugController::finishRun()
{
    m_finishing = true;
    m_waitTimer.reset();
    m_deadlineTimer.reset();
    OracleSession *debugger = m_debugger;
    // Debugging switched on but never released waits for a debugger at the session's next call.
    OracleSession *armedTarget = !m_attached && !m_debugSessionId.isEmpty() && !m_targetLeft ? m_target : nullptr;
    m_debugWorker.run(
        [debugger, armedTarget] {
            debugger->disconnect();
            if (armedTarget)
                armedTarget->disconnect();
        },
                      [this](const DebugWorker::Outcome &) {
                          m_finishing = false;
                          m_currentLine = -1;
                          forgetGlobals();
                          setState(State::Idle);
                          Q_EMIT ended(m_end);
                      });
}

// Breakpoints

std::shared_ptr<std::vector<DebugController::BreakpointOp>> DebugController::breakpointOps()
{
    using Kind = BreakpointOp::Kind;
    auto ops = std::make_shared<std::vector<BreakpointOp>>();
    std::vector<const TBreakPointWj *> neverSent;
    for (qsizetype i = 0; i < m_breakPoints.size(); ++i) {
        const TBreakPointWj &item = m_breakPoints.at(i);
        if (item.bForDel && item.bNew) {
            neverSent.push_back(&item);
        } else if (item.bForDel) {
            ops->push_back({Kind::DeleteWindow, item.id, {}, {}, 0, item.BreakPointNumber});
        } else if (item.bNew) {
            const DebugUnit unit = item.ObjType == wjUnknown
                ? DebugUnit{}
                : DebugUnit{GetOraNamespace(item.ObjType), item.ObjOwner, item.ObjName};
            ops->push_back({Kind::SetWindow, item.id, {}, unit, item.serverLine()});
        }
    }
    for (const TBreakPointWj *item : neverSent)
        m_breakPoints.DelBreakPt(item);

    QSet<QString> current;
    if (const TDMTestWGeneral *module = DMTestWGeneral()) {
        const TGlobBreakPointsListWj &globals = module->GlobBreakPoints;
        for (qsizetype i = 0; i < globals.size(); ++i) {
            const TGlobBreakPointWj &global = globals.at(i);
            const QString key = globalKey(global);
            current.insert(key);
            if (!m_globals.contains(key)) {
                const DebugUnit unit{GetOraNamespace(GetObjectTypeFromText(global.ObjType)), global.ObjOwner, global.ObjName};
                ops->push_back({Kind::SetGlobal, 0, key, unit, global.Line + 1});
            }
        }
    }
    for (auto it = m_globals.cbegin(); it != m_globals.cend(); ++it) {
        if (!current.contains(it.key()))
            ops->push_back({Kind::DeleteGlobal, 0, it.key(), {}, 0, it->number});
    }
    return ops;
}

void DebugController::sendBreakpointOps(const DebugServerCalls &calls, std::vector<BreakpointOp> &ops)
{
    using Kind = BreakpointOp::Kind;
    for (BreakpointOp &op : ops) {
        if (op.kind == Kind::SetWindow || op.kind == Kind::SetGlobal)
            op.number = calls.setBreakpoint(op.unit.nameSpace, op.unit.owner, op.unit.name, op.line);
        else
            calls.deleteBreakpoint(op.number);
        op.done = true;
    }
}

void DebugController::applyBreakpointOps(const std::vector<BreakpointOp> &ops)
{
    using Kind = BreakpointOp::Kind;
    for (const BreakpointOp &op : ops) {
        if (!op.done)
            continue;
        TBreakPointWj *item = m_breakPoints.findById(op.windowId);
        switch (op.kind) {
        case Kind::SetWindow:
            if (item) {
                item->BreakPointNumber = op.number;
                item->bNew = false;
            }
            break;
        case Kind::DeleteWindow:
            // Revived meanwhile: set again at the next send.
            if (item && item->bForDel)
                m_breakPoints.DelBreakPt(item);
            else if (item)
                item->bNew = true;
            break;
        case Kind::SetGlobal: m_globals.insert(op.globalKey, GlobalState{op.number}); break;
        case Kind::DeleteGlobal: m_globals.remove(op.globalKey); break;
        }
    }
}

void DebugController::markRefusedPlaces(const std::vector<DebugBreakpointRow> &rows)
{
    bool changed = false;
    for (qsizetype i = 0; i < m_breakPoints.size(); ++i) {
        TBreakPointWj &item = m_breakPoints.at(i);
        if (item.bActive && !item.bForDel && !item.bErrPlace && !item.bNew
            && !isListed(rows, item.ObjOwner, item.ObjName, item.serverLine())) {
            item.bErrPlace = true;
            changed = true;
        }
    }
    for (auto it = m_globals.begin(); it != m_globals.end(); ++it) {
        const QStringList parts = it.key().split(u'\n');
        if (it->active && !it->refused && !isListed(rows, parts.value(1), parts.value(2), parts.value(3).toInt() + 1)) {
            it->refused = true;
            changed = true;
        }
    }
    if (changed)
        Q_EMIT breakpointsChanged();
}

bool DebugController::runBreakpointCall(std::function<void(const DebugServerCalls &)> call, std::function<void()> applied)
{
    if (m_state != State::Stopped || m_debugWorker.isBusy())
        return false;
    OracleSession *debugger = m_debugger;
    m_debugWorker.run([debugger, call = std::move(call)] { call(DebugServerCalls(*debugger)); },
                      [this, applied = std::move(applied)](const DebugWorker::Outcome &outcome) {
                          if (continueEndingWhenAsked())
                              return;
                          if (outcome.failed()) {
                              Q_EMIT callFailed(outcome.error);
                              return;
                          }
                          applied();
                          Q_EMIT breakpointsChanged();
                      });
    return true;
}

bool DebugController::setBreakpointEnabled(int windowBreakpointId, bool enable)
{
    const TBreakPointWj *item = m_breakPoints.findById(windowBreakpointId);
    if (!item || item->bActive == enable)
        return false;
    const int number = item->BreakPointNumber;
    return runBreakpointCall([number, enable](const DebugServerCalls &calls) { calls.enableBreakpoint(number, enable); },
                             [this, windowBreakpointId, enable] {
                                 if (TBreakPointWj *changed = m_breakPoints.findById(windowBreakpointId))
                                     changed->bActive = enable;
                             });
}

// A run's globals end with it; the ones it disabled show enabled again.
void DebugController::forgetGlobals()
{
    for (auto it = m_globals.cbegin(); it != m_globals.cend(); ++it) {
        if (TGlobBreakPointWj *global = globalOfKey(it.key()); global && !it->active)
            SetGlobBreakPointDisabled(*global, false);
    }
    m_globals.clear();
}

bool DebugController::setGlobalEnabled(const TGlobBreakPointWj &global, bool enable)
{
    const QString key = globalKey(global);
    const auto found = m_globals.constFind(key);
    if (found == m_globals.cend() || found->active == enable)
        return false;
    const int number = found->number;
    return runBreakpointCall([number, enable](const DebugServerCalls &calls) { calls.enableBreakpoint(number, enable); },
                             [this, key, enable] {
                                 if (const auto state = m_globals.find(key); state != m_globals.end())
                                     state->active = enable;
                                 if (TGlobBreakPointWj *changed = globalOfKey(key))
                                     SetGlobBreakPointDisabled(*changed, !enable);
                             });
}

bool DebugController::deleteBreakpoint(int windowBreakpointId)
{
    const TBreakPointWj *item = m_breakPoints.findById(windowBreakpointId);
    if (!item)
        return false;
    const int number = item->BreakPointNumber;
    return runBreakpointCall([number](const DebugServerCalls &calls) { calls.deleteBreakpoint(number); },
                             [this, windowBreakpointId] { m_breakPoints.DelBreakPt(m_breakPoints.findById(windowBreakpointId)); });
}
