#include "cmdwindow/TCmdExecThread.h"

#include "cmdwindow/TCmdEngine.h"

#include <QScopeGuard>

TCmdExecThread::TCmdExecThread(TCmdEngine &engine, const QString &script, bool manualEnterRun,
                               const OracleSession *session, const QString &holder)
    : pCmdEngine(engine)
    , pScript(script)
    , bManualEnterRun(manualEnterRun)
    , m_sessionRun(std::in_place, session, holder)
{
}

void TCmdExecThread::run()
{
    // Ended here, not with the thread object: the window may be going when the run ends.
    const auto ended = qScopeGuard([this] { m_sessionRun.reset(); });
    pCmdEngine.RumCmdMain(pScript, bManualEnterRun);
}
