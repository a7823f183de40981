#pragma once

#include <QString>
#include <QThread>

class TCmdEngine;

// One run of the command window off the GUI thread: the engine splits the script and runs every
// command of it, script files included, while the window stays responsive and Break can reach it.
class TCmdExecThread : public QThread
{
public:
    TCmdExecThread(TCmdEngine &engine, const QString &script, bool manualEnterRun, QObject *parent = nullptr);

protected:
    void run() override;

private:
    TCmdEngine &pCmdEngine;
    const QString pScript;
    const bool bManualEnterRun;
};
