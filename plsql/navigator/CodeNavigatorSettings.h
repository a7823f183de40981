#pragma once

#include "plsql/navigator/CodeNavigatorTree.h"

#include <QString>

// The navigator's sort order, one setting for every program-unit window ("ProcWindCodNav.ini").
QString GetIniFileProcWindCodNav();
// The stored order; cnsNone when the file is missing, unreadable or holds another value.
TCodeNavigatorSort ReadCodeNavigatorSort();
// Throws Error when the file cannot be written.
void WriteCodeNavigatorSort(TCodeNavigatorSort order);
