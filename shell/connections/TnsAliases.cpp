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
    const QString path = GetCurrentTNSFilePath();
    if (path.isEmpty())
        return {};
    QStringList aliases = TnsNames::readFile(path).aliases();
    aliases.sort(Qt::CaseInsensitive);
    return aliases;
}
