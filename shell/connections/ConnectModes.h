#pragma once

#include "platform/oracle/driver/ConnectParams.h"

#include <QStringList>

// The connect modes as the logon controls show them. The connection manager's seven texts are also
// what stored connections keep; the other lists name the same modes at the same positions.
namespace ConnectModes {

// "as Normal", "as SysDBA", "as SysOper", "as SysASM", "as SysBackup", "as SysDG", "as SysKM".
const QStringList &managerTexts();
// The direct page's three: "as Normal", "as SYSDBA", "as SYSOPER" (positions 0 to 2 of the above).
const QStringList &directTexts();
// The "Oracle Logon" dialog's: "Normal", "SysDBA", ... in the manager's order.
const QStringList &logonDialogTexts();

// Position of a mode text in the manager's list, ignoring case; -1 when it is none of them.
int indexOfText(const QString &modeText);
// The manager's text at a position; "as Normal" for any other position.
QString textAt(int index);
// The session's mode for a position; Normal for 0 and for any position outside the list.
ConnectMode modeAt(int index);
inline ConnectMode modeOfText(const QString &modeText) { return modeAt(indexOfText(modeText)); }

} // namespace ConnectModes
