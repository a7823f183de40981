#pragma once

#include <QString>

class OracleSession;

inline constexpr char kAfterConnectFileName[] = "AfterConnect.sql";

// Runs the user's after-connect script `fileName` on `session`, statement by statement. A missing
// file does nothing. The first failing statement stops it and its error is shown as the file's name,
// an empty line and the message; the session stays connected and the statements before it stay done.
void RunAfterConnectScript(OracleSession &session, const QString &fileName);
