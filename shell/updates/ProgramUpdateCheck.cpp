/*
 * Decides whether the start-up check is due, from the preferences' interval and a time stamp kept
 * in a file, and hands the work to the global FrmCheckForUpdates. Without that form both entry
 * points do nothing.
 */
#include "shell/updates/ProgramUpdateCheck.h"

#include "core/files/SettingsDir.h"
#include "shell/updates/TFrmCheckForUpdates.h"
#include "shell/updates/UpdateVersions.h"

#include <QFile>
#include <QSaveFile>

ProgramUpdateCheck::ProgramUpdateCheck(QString stampFile)
    : m_stampFile(std::move(stampFile))
{
}

QString ProgramUpdateCheck::defaultStampFile()
{
    return GetProgramSettingsDir() + QStringLiteral("LastUpdateCheck.txt");
}

QDateTime ProgramUpdateCheck::lastCheck() const
{
    QFile file(m_stampFile);
    // No readable stamp gives an invalid date-time, the same result as a damaged one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A damaged stamp reads as no check yet.
    return QDateTime::fromString(QString::fromLatin1(file.read(64)).trimmed(), Qt::ISODate);
}

void ProgramUpdateCheck::recordCheck(const QDateTime &time) const
{
    QSaveFile file(m_stampFile);
    // A failed write is ignored: the old stamp stays and the interval goes on counting from it.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(time.toString(Qt::ISODate).toLatin1());
        file.commit();
    }
}

void ProgramUpdateCheck::CheckForUpdates()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!FrmCheckForUpdates || !IsUpdateCheckDue(UpdateIntervalFromPreferences(), lastCheck(), now))
        return;
    // Recorded before the result is known, so a check that fails also uses up the interval.
    recordCheck(now);
    FrmCheckForUpdates->CheckForUpdates();
}

void ProgramUpdateCheck::CheckOnlineUpdates()
{
    // A check on demand ignores the interval and leaves the stamp alone.
    if (FrmCheckForUpdates)
        FrmCheckForUpdates->CheckOnlineUpdates();
}
