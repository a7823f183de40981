#include "shell/restore/BackupFailureNotice.h"

#include "shell/mainwindow/TFrmMain.h"

#include <QStatusBar>

void BackupFailureNotice::failed(const QString &message)
{
    if (!m_shown.isEmpty() || !FrmMain)
        return;
    m_shown = QStringLiteral("The session backup could not be written: ") + message;
    FrmMain->statusBar()->showMessage(m_shown);
}

void BackupFailureNotice::succeeded()
{
    if (m_shown.isEmpty())
        return;
    // Only the notice's own text goes: the status bar may show something else by now.
    if (FrmMain && FrmMain->statusBar()->currentMessage() == m_shown)
        FrmMain->statusBar()->clearMessage();
    m_shown.clear();
}
