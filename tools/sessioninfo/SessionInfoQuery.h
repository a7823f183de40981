#pragma once

#include <QString>

// "SessionInfoSQL.sql" in the settings folder: the user's own session information query.
QString SessionInfoSqlFile();
// The user's query when saved, else the built-in one for the server's major version.
QString SessionInfoSqlFor(int oracleMajorVersion);
