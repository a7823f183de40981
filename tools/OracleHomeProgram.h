#pragma once

#include <QString>

// A program of the Oracle client: the one in the bin folder of the Oracle home the preferences
// choose, when it is there and executable, else the bare name for the PATH to find.
QString OracleHomeProgram(const QString &name);
