#include "editors/ddl/DdlContext.h"

#include "core/names/ObjectNames.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

DdlContext DdlContext::current()
{
    DdlContext context;
    context.ddlEnd = EndDDLChar(Preferences());
    context.dmlEnd = EndDMLChar(Preferences());
    context.user = DM ? DM->User : QString();
    context.alwaysAddOwner = Preferences().boolean(QStringLiteral("CBAlwaysAddOwner"));
    context.serverMajorVersion = GetOracleVersion();
    context.tableTablespace = Preferences().boolean(QStringLiteral("CBIncludeTablespaceInformationForTableScript"));
    context.tableStorage = Preferences().boolean(QStringLiteral("CBIncludeStorageInformationForTableScript"));
    return context;
}

bool DdlContext::needAddOwner(const QString &owner) const
{
    return !owner.isEmpty() && (alwaysAddOwner || owner.compare(user, Qt::CaseInsensitive) != 0);
}

QString DdlContext::fullName(const QString &owner, const QString &name) const
{
    return needAddOwner(DeleteKavichki(owner)) ? owner + u'.' + name : name;
}
