#pragma once

#include <QString>

// Pretty-prints JSON text, one member or element per line, indented by two blanks per level. Keys keep
// their order and duplicates, and strings and numbers keep their exact text. An empty input gives true
// and leaves OutString alone; invalid JSON gives false and leaves it alone too.
bool FormatJson(const QString &InString, QString &OutString);
