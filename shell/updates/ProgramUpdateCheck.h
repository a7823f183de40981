#pragma once

#include "shell/mainwindow/MainWindowServices.h"

#include <QDateTime>
#include <QString>

// The update check the main window starts: at start-up when the preferences' interval says a
// check is due, and on demand.
class ProgramUpdateCheck : public UpdateCheckServices
{
public:
    // `stampFile` keeps the time of the last check at start-up.
    explicit ProgramUpdateCheck(QString stampFile = defaultStampFile());

    void CheckForUpdates() override;
    void CheckOnlineUpdates() override;

    static QString defaultStampFile();
    QDateTime lastCheck() const;

private:
    void recordCheck(const QDateTime &time) const;

    QString m_stampFile;
};
