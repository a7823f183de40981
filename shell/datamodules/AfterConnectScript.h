#pragma once

#include <QString>

class OracleScript;

inline constexpr char kAfterConnectFileName[] = "AfterConnect.sql";

// Runs the user's after-connect script `fileName` through `script` on its session. A missing file
// does nothing. A statement error that fails the script (the script's error handler decides) stops
// it and is shown as the file's name, an empty line and the message; the session stays connected
// and the statements before it stay done.
void RunAfterConnectScript(OracleScript &script, const QString &fileName);
