#pragma once

#include <QString>

// The environment variable's value, trimmed, with "/" appended; "/" alone when it is not set.
// "TEMP" and "TMP" name the program's private temporary folder (GetTempDir), not the variables.
QString GetEnvVar(const QString &VarName);

// The name of the user the program runs as; "Unknown" when the system cannot tell.
QString GetUserFromWindows();
