#pragma once

#include <QDateTime>
#include <QString>

// What the update check found.
enum TExistNewVersion { nvNone, nvLatestVersion, nvExistNewVersion, nvNotConnect };

// The text after "<lastversion>" up to the next "<"; empty when there is no such element.
QString GetUpdVersionInf(const QString &AXMLText);

// Whether the server's version (major.minor.release) is newer than the program's; false for an
// empty text. Throws Error when a part is not a number.
bool ChechUpdXMLOnNewVersion(const QString &sNewVersion, const QString &programVersion);

// The result label's text of a finished check.
QString CheckResultText(TExistNewVersion state, const QString &newVersion);

// How often the check runs by itself at start-up (the preferences' interval group).
enum class UpdateInterval { ApplicationStart, Daily, Weekly, Monthly, Never };
UpdateInterval UpdateIntervalFromPreferences();
// Whether a check at start-up is due, given the time of the last one (invalid when none).
bool IsUpdateCheckDue(UpdateInterval interval, const QDateTime &lastCheck, const QDateTime &now);

// "Downloading (1.5mb / 20.0mb)" with the locale's decimal separator.
QString DownloadProgressText(qint64 received, qint64 total);
