#pragma once

#include <QString>

// What the user learns of the periodic session backup: a failed write is shown once in the main
// window's status bar, and stays there until a write of the backup succeeds again (no dialog: the
// backup runs on a timer and before runs, where a question would stop the user's work).
class BackupFailureNotice
{
public:
    void failed(const QString &message);
    void succeeded();

private:
    QString m_shown;
};
