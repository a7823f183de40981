#include "shell/updates/UpdateVersions.h"

#include "core/errors/Error.h"
#include "core/settings/SettingsStore.h"

#include <QLocale>
#include <array>

namespace {

std::array<int, 3> versionParts(const QString &version)
{
    std::array<int, 3> parts{};
    const QStringList texts = version.trimmed().split(u'.');
    for (size_t i = 0; i < parts.size(); ++i) {
        // The third part runs to the end, as the version is split at its first two dots.
        const QString text = i < 2 ? texts.value(qsizetype(i)) : texts.mid(2).join(u'.');
        bool ok = false;
        parts[i] = text.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("\"%1\" is not a valid version.").arg(version));
    }
    return parts;
}

QString megabytes(qint64 bytes)
{
    return QLocale().toString(double(bytes) / 1048576.0, 'f', 1);
}

} // namespace

QString GetUpdVersionInf(const QString &AXMLText)
{
    const QLatin1String tag("<lastversion>");
    const qsizetype start = AXMLText.indexOf(tag);
    if (start < 0)
        return {};
    const qsizetype from = start + tag.size();
    const qsizetype end = AXMLText.indexOf(u'<', from);
    return AXMLText.mid(from, end < 0 ? -1 : end - from).trimmed();
}

bool ChechUpdXMLOnNewVersion(const QString &sNewVersion, const QString &programVersion)
{
    if (sNewVersion.trimmed().isEmpty())
        return false;
    return versionParts(sNewVersion) > versionParts(programVersion);
}

QString CheckResultText(TExistNewVersion state, const QString &newVersion)
{
    switch (state) {
    case nvExistNewVersion: return QStringLiteral("Available new version ") + newVersion;
    case nvLatestVersion: return QStringLiteral("You have the latest version.");
    case nvNotConnect: return QStringLiteral("Could not connect to server.");
    case nvNone: break;
    }
    return QStringLiteral("Could not be verified.");
}

UpdateInterval UpdateIntervalFromPreferences()
{
    const SettingsStore &settings = Preferences();
    if (settings.boolean(QStringLiteral("RBOnlineUpdatesApplicationStart")))
        return UpdateInterval::ApplicationStart;
    if (settings.boolean(QStringLiteral("RBOnlineUpdatesWeakly")))
        return UpdateInterval::Weekly;
    if (settings.boolean(QStringLiteral("RBOnlineUpdatesMonthly")))
        return UpdateInterval::Monthly;
    if (settings.boolean(QStringLiteral("RBOnlineUpdatesNever")))
        return UpdateInterval::Never;
    return UpdateInterval::Daily;
}

bool IsUpdateCheckDue(UpdateInterval interval, const QDateTime &lastCheck, const QDateTime &now)
{
    // A last check in the future (a clock set back) does not postpone the next one forever.
    const bool unknown = !lastCheck.isValid() || lastCheck > now;
    switch (interval) {
    case UpdateInterval::ApplicationStart: return true;
    case UpdateInterval::Daily: return unknown || lastCheck.addDays(1) <= now;
    case UpdateInterval::Weekly: return unknown || lastCheck.addDays(7) <= now;
    case UpdateInterval::Monthly: return unknown || lastCheck.addMonths(1) <= now;
    case UpdateInterval::Never: break;
    }
    return false;
}

QString DownloadProgressText(qint64 received, qint64 total)
{
    return QStringLiteral("Downloading (") + megabytes(received) + QStringLiteral("mb / ") + megabytes(total)
        + QStringLiteral("mb)");
}
