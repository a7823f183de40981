#pragma once

#include <QStringList>

// The tnsnames.ora in use: of the home the preference "CBOracleHome" names, else of the first home;
// empty when no Oracle client is installed.
QString GetCurrentTNSFilePath();
// The aliases of that file, sorted; empty when there is none. Damaged entries are skipped.
QStringList GetServerList();
// The same for a given file. Safe on any thread: the file may be large or on a slow share.
QStringList ServerListOf(const QString &tnsFile);
