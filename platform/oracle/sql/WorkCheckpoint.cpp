#include "platform/oracle/sql/WorkCheckpoint.h"

namespace {

thread_local const std::function<void()> *installedCheck = nullptr;

} // namespace

thread_local unsigned WorkCheckpoint::passes = 0;

WorkCheckpoint::Installed::Installed(std::function<void()> check)
    : m_check(std::move(check))
    , m_previous(installedCheck)
{
    installedCheck = &m_check;
}

WorkCheckpoint::Installed::~Installed()
{
    installedCheck = m_previous;
}

void WorkCheckpoint::runCheck()
{
    if (installedCheck && *installedCheck)
        (*installedCheck)();
}
