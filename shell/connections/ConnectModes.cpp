/*
 * Keeps the mode texts of three logon controls and the driver's mode values aligned by position. A
 * stored text becomes a position through indexOfText, and modeAt turns that into the mode for the
 * session.
 */
#include "shell/connections/ConnectModes.h"

#include <array>

namespace ConnectModes {

const QStringList &managerTexts()
{
    static const QStringList texts{
        QStringLiteral("as Normal"), QStringLiteral("as SysDBA"),    QStringLiteral("as SysOper"), QStringLiteral("as SysASM"),
        QStringLiteral("as SysBackup"), QStringLiteral("as SysDG"), QStringLiteral("as SysKM"),
    };
    return texts;
}

const QStringList &directTexts()
{
    static const QStringList texts{QStringLiteral("as Normal"), QStringLiteral("as SYSDBA"), QStringLiteral("as SYSOPER")};
    return texts;
}

const QStringList &logonDialogTexts()
{
    static const QStringList texts{
        QStringLiteral("Normal"),    QStringLiteral("SysDBA"), QStringLiteral("SysOper"), QStringLiteral("SysASM"),
        QStringLiteral("SysBackup"), QStringLiteral("SysDG"),  QStringLiteral("SysKM"),
    };
    return texts;
}

int indexOfText(const QString &modeText)
{
    const QStringList &texts = managerTexts();
    for (int i = 0; i < texts.size(); ++i) {
        // Only the argument is trimmed: " AS SYSDBA " gives 1, but "SysDBA" without "as" gives -1,
        // which modeAt turns into cmNormal.
        if (texts[i].compare(modeText.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString textAt(int index)
{
    return managerTexts().value(index, managerTexts().front());
}

ConnectMode modeAt(int index)
{
    // Must keep the order and length of managerTexts(); a text added there alone would log on as
    // cmNormal.
    static constexpr std::array modes{cmNormal, cmSysDBA, cmSysOper, cmSysASM, cmSysBkp, cmSysDG, cmSysKM};
    return index >= 0 && index < int(modes.size()) ? modes[size_t(index)] : cmNormal;
}

} // namespace ConnectModes
