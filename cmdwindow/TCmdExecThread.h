#pragma once

#include "platform/oracle/session/SessionRuns.h"

#include <QString>
#include <QThread>
#include <optional>

class TCmdEngine;

// One run of the command window off the GUI thread: the engine splits the script and runs every
// command of it, script files included, while the window stays responsive and Break can reach it.
// From its creation until its last command has ended the session is marked as the run of the window
// named `holder`, so that other windows on a shared session answer at once instead of waiting.
class TCmdExecThread : public QThread
{
public:
    TCmdExecThread(TCmdEngine &engine, const QString &script, bool manualEnterRun, const OracleSession *session,
                   const QString &holder);

protected:
    void run() override;

private:
    TCmdEngine &pCmdEngine;
    const QString pScript;
    const bool bManualEnterRun;
    std::optional<SessionRunScope> m_sessionRun;
};
