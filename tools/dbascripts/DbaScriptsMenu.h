#pragma once

#include "core/services/DbaToolServices.h"

class QMenu;
class TDM_Pref;
struct DbaScriptsFiles;

// The names of the DBA menu's script entries begin with this, so that a rebuild finds them.
inline constexpr char kDbaScriptItemPrefix[] = "NDBA___";

// Rebuilds the script entries at the top of the DBA menu: the old ones go, the user's file (made from the
// template on first use) is loaded into the scripts table, and each visible row becomes an entry in Npp
// order, tagged with its ID. A file that cannot be made or read is reported, and the entries follow what
// the table still holds.
void UpdateDBAMenu(QMenu &dbaMenu, TDM_Pref &pref, const DbaScriptsFiles &files,
                   const DbaToolServices::ScriptClicked &onScriptClicked);
