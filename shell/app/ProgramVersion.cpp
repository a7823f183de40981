#include "shell/app/ProgramVersion.h"

#include "shell/app/Version.h"

QString Program_Version;

QString GetAppVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TESMORA_VERSION_MAJOR).arg(TESMORA_VERSION_MINOR).arg(TESMORA_VERSION_PATCH);
}

void InitProgramVersion()
{
    Program_Version = GetAppVersion();
}
