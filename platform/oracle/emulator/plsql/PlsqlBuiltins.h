#pragma once

#include "platform/oracle/emulator/plsql/PlsqlExpressions.h"

namespace plsql {

// How the interpreter computes a function of SQL or STANDARD in place; null when SQL computes it.
BuiltinFunction::Body builtinBody(const QString &name);

} // namespace plsql
