#include "shell/mdichild/SessionBusy.h"

#include "core/messages/Messages.h"
#include "platform/oracle/session/SessionRuns.h"

void AbortWhenSessionBusy(const OracleSession *session)
{
    // Only a window's run counts: a worker's short read (code assistance) is waited for by the run's worker.
    if (!SessionRuns::instance().holder(session).isEmpty())
        ShowError(SessionRuns::instance().busyText(session));
}
