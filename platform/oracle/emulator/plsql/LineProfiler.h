#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>
#include <vector>

class DatabaseClock;

namespace plsql {

struct Frame;
struct Routine;

// How often one line ran and how long, each run timed from its start to the next statement, so a
// call's line does not count the statements of the routine it calls.
struct LineTimes
{
    qint64 occurrences = 0;
    qint64 totalNs = 0;
    qint64 minNs = 0;
    qint64 maxNs = 0;

    void add(qint64 ns);
};

// A unit as the profiler tells them apart; an anonymous block has neither owner nor name.
struct ProfiledUnit
{
    QString owner;
    QString name;
    std::vector<LineTimes> lines; // by line number

    qint64 totalNs() const;
};

// Counts and times the lines a session runs, unit by unit in the order they were first reached.
// Times read the database clock, so a test that stops the clock decides them.
class LineProfiler
{
public:
    explicit LineProfiler(const DatabaseClock &clock);

    void statementReached(const Frame &frame);
    // Ends the timing of the line running now; the next statement starts a new one.
    void closeRunningLine();

    const std::vector<std::unique_ptr<ProfiledUnit>> &units() const { return m_units; }
    // Time since the profiler started.
    qint64 elapsedNs() const;

private:
    ProfiledUnit &unitOf(const Routine &routine);

    const DatabaseClock &m_clock;
    std::chrono::nanoseconds m_started;
    std::vector<std::unique_ptr<ProfiledUnit>> m_units;
    // The unit of the routine seen last: loops stay in one routine, so most statements skip the search.
    const Routine *m_lastRoutine = nullptr;
    ProfiledUnit *m_lastUnit = nullptr;
    ProfiledUnit *m_runningUnit = nullptr;
    int m_runningLine = 0;
    std::chrono::nanoseconds m_runningSince{};
};

} // namespace plsql
