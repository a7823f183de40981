#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/session/ConnectionLoss.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DriverConnection;
class SqlCommand;

// Prepares and executes a command's text on a connection: macros expanded, the statement reported
// to the SQL monitor, parameters bound, and a server error's offset pointed back at the command's
// own text. Shared by the SQL statement and the query. `checkPrepared` sees the prepared statement
// before it runs (and before the monitor does) and may refuse it by throwing.
std::unique_ptr<DriverCursor> runCommand(DriverConnection &connection, SqlCommand &command,
                                         ExecuteMode mode = ExecuteMode::Normal,
                                         const std::function<void(const DriverCursor &)> &checkPrepared = {});

// Runs a statement of the layer's own that has no parameters (savepoints, session settings).
void runPlainStatement(DriverConnection &connection, const QString &sql);
