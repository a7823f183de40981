#pragma once

#include "platform/oracle/query/OracleQuery.h"

#include <QMap>
#include <utility>

// Reads source lines of one stored object for the detail panels of the search window, on the
// window's session. The ranges of one call go to the server in statements of at most 1,000 binds.
class FindLinesQuery
{
public:
    explicit FindLinesQuery(OracleSession *session);

    struct Object
    {
        QString owner;
        QString name;
        QString type;
    };

    // The lines (number to text) of the ranges, read from `view` ("user_source", "all_source" or
    // "dba_source"); the owner is compared except in user_source. Errors reach the caller.
    QMap<int, QString> read(const Object &object, const QString &view, const QList<std::pair<int, int>> &ranges);

    // The lines of the ranges for a hit row: all_source for another owner's object (then
    // dba_source when that finds none), else user_source. `view` tells which one gave the lines.
    QMap<int, QString> readForRow(const Object &object, const QString &connectedUser,
                                  const QList<std::pair<int, int>> &ranges, QString &view);

    OracleQuery &query() { return Q_FindLines; }

private:
    OracleQuery Q_FindLines;
};
