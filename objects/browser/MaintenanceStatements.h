#pragma once

#include "core/objects/TtnData.h"

#include <QStringList>
#include <optional>

// The statements of the browser's maintenance commands for one node, and the state a node takes when
// they succeed. Names are written through GetEngName, which leaves quoted names as they are.

// A constraint's table as a statement names it: its owner (the node's owner when the parent has none)
// and table, each quoted where needed.
QString ConstraintTableName(const TtnData &node);

struct StateChange
{
    QString statement;
    TObjectStateWj state = oswjNormal;
};

// Enable or Disable of a constraint, scheduler job or trigger in a state that allows it; nullopt for any
// other node.
std::optional<StateChange> EnableDisableChange(const TtnData &node, bool enable);

// The compile statements of Recompile (debug off, AObjType unknown) and of Add Debug Information (debug
// on; AObjType wjPackage_Header or wjPackage_Body compiles only that part of a package).
QStringList CompileStatements(const TtnData &node, bool debug, TObjectTypeWj AObjType);

// The state after a successful compile: disabled stays disabled, anything else is normal.
TObjectStateWj CompiledState(TObjectStateWj state);

// "purge table OWNER.NAME" of a recycle-bin table.
QString PurgeTableStatement(const TtnData &node);

// "flashback table OWNER."BIN$..." to before drop", renamed when the new name differs from the table's
// name before the drop. Throws Error when the new name cannot be one identifier.
QString RestoreStatement(const TtnData &node, const QString &newName);
