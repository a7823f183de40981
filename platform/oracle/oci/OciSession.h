#pragma once

#include "platform/oracle/oci/OciHandle.h"

#include <atomic>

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
    // Whether a server round trip that a break may cut short is under way.
    std::atomic<bool> callRunning{false};

    const oci::Functions &api() const { return env->api(); }
    oci::OCIError *err() const { return error.as<oci::OCIError>(); }
    oci::OCISvcCtx *svc() const { return service.as<oci::OCISvcCtx>(); }

    // Throws the error of a failed call. A cancelled call (ORA-01013) first resets the channel, so
    // that the next call works.
    void check(oci::sword status) const;
    // Throws ORA-03114 when the session has logged off.
    void requireLoggedOn() const;
};

// Marks a call that a break may cut short for as long as it runs.
class RunningCall
{
public:
    explicit RunningCall(OciSession &session)
        : m_session(session)
    {
        m_session.requireLoggedOn();
        m_session.callRunning = true;
    }
    ~RunningCall() { m_session.callRunning = false; }
    RunningCall(const RunningCall &) = delete;
    RunningCall &operator=(const RunningCall &) = delete;

private:
    OciSession &m_session;
};
