#include "sqlwindows/RefreshDelays.h"

#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"

namespace {

const QString delaysKey = QStringLiteral("RefreshDelays");

} // namespace

QList<int> RefreshDelayChoices(const QString &list)
{
    QList<int> delays;
    for (const QString &part : list.split(u',')) {
        bool isNumber = false;
        const int seconds = QString(part).remove(u' ').toInt(&isNumber);
        if (isNumber && seconds > 0) // a delay of 0 would refresh without pause
            delays.append(seconds);
    }
    return delays;
}

QString RefreshDelayList()
{
    return Preferences().text(delaysKey);
}

QString DefaultRefreshDelayList()
{
    return Preferences().registry().at(delaysKey).defaultText;
}

void SaveRefreshDelayList(const QString &list)
{
    const QString fileName = GetPreferencesFileName();
    IniFile ini = IniFile::load(fileName);
    ini.setValue(Preferences().registry().at(delaysKey).section, delaysKey, list);
    ini.save(fileName);
    Preferences().setText(delaysKey, list);
}
