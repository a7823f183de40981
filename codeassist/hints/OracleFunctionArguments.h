#pragma once

#include <QStringList>

// The argument texts of the built-in Oracle SQL functions, by lower-case name: one text, two for
// round and trunc (numbers, then dates); nothing for any other name.
QStringList OracleFunctionArguments(const QString &lowerCaseName);
// How many functions the table knows.
int OracleFunctionCount();
