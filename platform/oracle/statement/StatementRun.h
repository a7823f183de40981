#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/session/ConnectionLoss.h"

#include <memory>
#include <vector>

class DriverConnection;
class SqlCommand;

// Prepares and executes a command's text on a connection: macros expanded, the statement reported
// to the SQL monitor, parameters bound, and a server error's offset pointed back at the command's
// own text. Shared by the SQL statement and the query.
std::unique_ptr<DriverCursor> runCommand(DriverConnection &connection, SqlCommand &command,
                                         ExecuteMode mode = ExecuteMode::Normal);
