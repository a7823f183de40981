#include "tools/sessioninfo/SessionInfoQuery.h"

#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"

#include <QFileInfo>

QString SessionInfoSqlFile()
{
    return GetProgramSettingsDir() + QStringLiteral("SessionInfoSQL.sql");
}

QString SessionInfoSqlFor(int oracleMajorVersion)
{
    const QString file = SessionInfoSqlFile();
    if (QFileInfo::exists(file))
        return LoadStringFromFile(file);
    // Servers before 10 lack the SID, identity, instance and module of the session context.
    return BuiltInTexts().GetText(oracleMajorVersion > 9 ? QStringLiteral("SessionInfo") : QStringLiteral("SessionInfo9"));
}
