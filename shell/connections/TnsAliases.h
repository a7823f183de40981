#pragma once

#include <QStringList>

// The tnsnames.ora in use: of the home the preference "CBOracleHome" names, else of the first home;
// empty when no Oracle client is installed.
QString GetCurrentTNSFilePath();
// The aliases of that file, sorted; empty when there is none. Damaged entries are skipped.
QStringList GetServerList();
