#pragma once

#include "platform/data/MemTable.h"

#include <QHash>
#include <QList>
#include <QString>

// A session statistic the user chose to watch: its number (statistic#) and name.
struct StatisticParam
{
    int id = 0;
    QString name;
};

// The statistics grid's table (`MT_Statistics`: ID, Parameter, Last, Total): what a run cost in each
// chosen statistic and the session's running total, from readings of v$sesstat before and after it.
class SessionStatistics
{
public:
    SessionStatistics();

    // Starts a run: one row per chosen statistic, in the order given, with no values yet.
    void reset(const QList<StatisticParam> &chosen);
    // The reading before the run: Total of each row read. Statistics the server did not return keep
    // their values.
    void takeBefore(const QHash<int, double> &values);
    // The reading after it: Last is what the run added, Total the new value.
    void takeAfter(const QHash<int, double> &values);
    void clear();

    // The chosen numbers joined by ",", for the query's number list.
    static QString numberList(const QList<StatisticParam> &chosen);

    MemTable MT_Statistics;

private:
    void update(const QHash<int, double> &values, bool after);
};

// The statistics the "Default" button of the choice dialog ticks (where the server has them).
const QList<int> &DefaultStatisticNumbers();
