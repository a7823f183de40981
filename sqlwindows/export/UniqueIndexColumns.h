#pragma once

#include <QString>

class OracleSession;

// One line per unique index of the table, its columns "C1, C2" in column order, lines joined by
// CR LF; empty when the session is not connected or the table has none.
QString GetUniqueIndexesColumns(OracleSession *session, const QString &ATableOwner, const QString &ATableName);
