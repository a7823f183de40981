#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

// The text shown after a statement with this SQL function code ran ("Table created", "Commit complete",
// "Done"). For CREATE and DROP, bCreateOrDrop and ExecObjType tell which object kind changed, and the
// code assistant's cache of the user's objects is cleared.
QString GetSqlTypeExecTextSuccessful(int SQLType, bool &bCreateOrDrop, TObjectTypeWj &ExecObjType);
