#pragma once

#include <QList>

class OracleQuery;
class OracleSession;
class QObject;

// Data-set operations on a window, frame or data module: on every data set among its descendants.
struct TComponentHelper
{
    // Puts the queries, SQL statements and scripts that `owner` owns directly (not those of nested
    // frames) on `session`, except the queries in `ignored`.
    static void SetSession(QObject &owner, OracleSession *session, const QList<OracleQuery *> &ignored = {});

    // Closes them all; the first error passes on.
    static void CloseDataSets(QObject &owner);
    // Closes every open one; an error while closing one is ignored and the walk goes on.
    static void CloseDataSetsSafe(QObject &owner);
};
