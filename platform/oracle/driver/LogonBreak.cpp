#include "platform/oracle/driver/LogonBreak.h"

#include <utility>

void LogonBreak::breakLogon()
{
    const QMutexLocker lock(&m_mutex);
    if (m_breaker)
        m_breaker();
}

LogonBreak::Scope::Scope(LogonBreak &logonBreak, std::function<void()> breaker)
    : m_logonBreak(logonBreak)
{
    const QMutexLocker lock(&m_logonBreak.m_mutex);
    m_logonBreak.m_breaker = std::move(breaker);
}

LogonBreak::Scope::~Scope()
{
    const QMutexLocker lock(&m_logonBreak.m_mutex);
    m_logonBreak.m_breaker = nullptr;
}
