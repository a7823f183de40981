#pragma once

#include <QMutex>
#include <functional>

// Reaches a logon under way, which has no connection yet to break: the backend hands it the way to
// break the logon for as long as that runs. Thread-safe.
class LogonBreak
{
public:
    // Ends the logon under way with ORA-01013; does nothing when none runs.
    void breakLogon();

    // Set by the backend for the time of one logon.
    class Scope
    {
    public:
        Scope(LogonBreak &logonBreak, std::function<void()> breaker);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        LogonBreak &m_logonBreak;
    };

private:
    QMutex m_mutex;
    std::function<void()> m_breaker;
};
