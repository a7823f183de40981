#pragma once

#include <QString>

// The value of a package constant written package.constant or owner.package.constant: the text
// between ":=" and ";" of its declaration in the package specification, trimmed. The package is
// looked for among FromPackageOwner's (the connected user's) objects first, then in the dictionary.
// False when the main session is not connected or nothing is found.
bool IsStrConstant(const QString &FromPackageOwner, const QString &str, QString &ConstValue);
