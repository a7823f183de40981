#pragma once

#include <QString>

// The SQL inside program source of a host language (string literals joined by "+", "&" or "||",
// escaped quotes, character codes and line-break constants), from its first SQL keyword on, one
// line per source line.
QString GetOnlySQLText(const QString &pS);
