#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"

#include <QVariant>

// A name passed to a supplied package as text ("[owner.]name"): each part upper-cased unless it is
// written in double quotes; the owner defaults to `defaultOwner`. Raises ORA-44003 for an empty or
// malformed name.
QualifiedName objectNameArgument(const QVariant &text, const QString &defaultOwner);

// The parameter names of a handler written as one spaced list, "NAME ATTRIBUTE VALUE".
QStringList parameterNames(const char *spaced);
// A procedure whose parameters (a spaced list) are all IN.
EmulatedRoutine inProcedure(const char *spacedParameters, std::function<void(RoutineContext &)> body);
