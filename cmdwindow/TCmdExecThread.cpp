#include "cmdwindow/TCmdExecThread.h"

#include "cmdwindow/TCmdEngine.h"

TCmdExecThread::TCmdExecThread(TCmdEngine &engine, const QString &script, bool manualEnterRun, QObject *parent)
    : QThread(parent)
    , pCmdEngine(engine)
    , pScript(script)
    , bManualEnterRun(manualEnterRun)
{
}

void TCmdExecThread::run()
{
    pCmdEngine.RumCmdMain(pScript, bManualEnterRun);
}
