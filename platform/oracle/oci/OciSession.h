#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciHandle.h"

#include <atomic>
#include <mutex>
#include <optional>

// The handles of one logged-on server session, shared by its connection, cursors and LOBs so
// that a cursor or LOB left over after log-off fails cleanly instead of touching freed handles.
struct OciSession
{
    std::shared_ptr<const OciEnvironment> env;
    OciHandle error;
    OciHandle server;
    OciHandle service;
    OciHandle user;
    std::atomic<bool> loggedOn{false};
    std::atomic<bool> autoCommit{false};
    // Set after a statement that may have changed data, cleared by commit and rollback.
    std::atomic<bool> inTransaction{false};
    // OCIBreak comes from another thread, so it gets an error handle of its own.
    OciHandle breakError;

    const oci::Functions &api() const { return env->api(); }
    oci::OCIError *err() const { return error.as<oci::OCIError>(); }
    oci::OCISvcCtx *svc() const { return service.as<oci::OCISvcCtx>(); }

    // Throws the error of a failed call.
    void check(oci::sword status) const;
    // The information a call that succeeded with OCI_SUCCESS_WITH_INFO left in the error handle.
    std::optional<OracleError> warningOf(oci::sword status) const;
    // Sets inTransaction after a statement of that type ran outside auto-commit: from the server's
    // transaction state, as DDL and blocks may commit; a client library too old to give it is
    // answered by the type (DDL commits around itself).
    void noteTransactionState(oci::ub2 statementType);
    // Throws ORA-03114 when the session has logged off.
    void requireLoggedOn() const;

    // Cuts the server round trip under way short (ORA-01013); does nothing between calls.
    // Callable from any thread.
    void breakCall();

private:
    friend class RunningCall;
    std::mutex m_breakMutex;
    bool m_callRunning = false; // a round trip that a break may cut short is under way
    bool m_breakSent = false;   // a break went out during it
};

// Marks a server round trip that a break may cut short for as long as it runs. A break sent during
// it is cleared from the channel when it ends, so that it never reaches the next call, also when it
// came too late to cut this one short.
class RunningCall
{
public:
    enum class Logon { Required, Underway };
    explicit RunningCall(OciSession &session, Logon logon = Logon::Required);
    ~RunningCall();
    RunningCall(const RunningCall &) = delete;
    RunningCall &operator=(const RunningCall &) = delete;

private:
    OciSession &m_session;
};
