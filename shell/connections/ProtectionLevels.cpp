#include "shell/connections/ProtectionLevels.h"

#include "core/messages/Messages.h"

namespace {

bool checkLevel(int level, const QString &refusal, const QString &question)
{
    if (level < plRefuse)
        return true;
    if (level == plRefuse) {
        ShowErrorMsg(refusal);
        return false;
    }
    if (level == plAsk)
        return UserQ(refusal + QStringLiteral("\r\n") + question);
    return false;
}

bool checkExecute(int level)
{
    return checkLevel(level, QStringLiteral("It was protection level set for Execute command for this connection."),
                      QStringLiteral("Do you really want to Execute?"));
}

} // namespace

TActiveConnectionSettings &ActiveConnectionSettings()
{
    static TActiveConnectionSettings settings;
    return settings;
}

bool CheckDropObjPermission()
{
    return checkLevel(ActiveConnectionSettings().ProtDropCmd,
                      QStringLiteral("It was protection level set for Drop command execution for this connection."),
                      QStringLiteral("Do you really want to execute Drop command?"));
}

bool CheckExecProgWndPermission()
{
    return checkExecute(ActiveConnectionSettings().ProtExecProgWnd);
}

bool CheckExecSQLTestWndPermission()
{
    return checkExecute(ActiveConnectionSettings().ProtExecSQLTestWnd);
}
