#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

class EmulatorSession;

// Fills ALL_DEPENDENCIES for a view or a stored unit: the tables and views its SQL names, the
// sequences, routines, packages and types it calls, a body's own specification and a trigger's table.
void recordDependencies(EmulatorSession &session, const QualifiedName &object, const QString &type, const QString &text);

// Marks INVALID the stored units that depend on `object` of `type`, directly or through others
// (views included), as a change or drop of it does.
void invalidateDependents(EmulatorSession &session, const QualifiedName &object, const QString &type);
