#include "shell/connections/TnsAliases.h"

#include "core/settings/SettingsStore.h"
#include "platform/oracle/homes/OracleHomes.h"
#include "platform/oracle/net/TnsNames.h"

QString GetCurrentTNSFilePath()
{
    const OracleHomes homes(OracleHomeSources::fromEnvironment());
    return homes.tnsNamesPath(Preferences().text(QStringLiteral("CBOracleHome")));
}

QStringList GetServerList()
{
    return ServerListOf(GetCurrentTNSFilePath());
}

QStringList ServerListOf(const QString &tnsFile)
{
    if (tnsFile.isEmpty())
        return {};
    QStringList aliases = TnsNames::readFile(tnsFile).aliases();
    aliases.sort(Qt::CaseInsensitive);
    return aliases;
}
