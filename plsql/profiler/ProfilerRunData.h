#pragma once

#include "platform/data/MemTable.h"

class OracleSession;

// How a run's lines are read: whether lines that never ran are listed, the time unit (the
// "Time units:" item) and whether DBA_SOURCE may be tried for the source text.
struct ProfilerDataOptions
{
    bool showZeroOccurrences = false;
    int timeUnits = 1;
    bool tryDbaSource = false;
};

// The lines of one profiler run (`MT_Profiler`) with their source text, times converted from
// nanoseconds into the chosen unit as they are read, and the largest total time: the bars' scale.
class ProfilerRunData
{
public:
    enum Field { UnitType, UnitOwner, UnitName, Line, TotalTime, TotalOccur, MinTime, MaxTime, Text };

    ProfilerRunData();

    MemTable &table() { return MT_Profiler; }
    const MemTable &table() const { return MT_Profiler; }
    double maxTotalTime() const { return ProfilerMaxValue; }

    void clear();
    // Replaces the rows by those of run `runId`. When DBA_SOURCE fails the flag of the DBA views is
    // cleared and ALL_SOURCE read instead; other failures raise, leaving the table empty.
    void load(OracleSession &session, qint64 runId, const ProfilerDataOptions &options);
    // Replaces the rows by those `loaded` holds (read off the GUI thread into a table no view shows),
    // which it gives up.
    void showRowsOf(ProfilerRunData &loaded);

private:
    void read(OracleSession &session, qint64 runId, const ProfilerDataOptions &options, const QString &sourceTable);

    MemTable MT_Profiler;
    double ProfilerMaxValue = 0;
};
