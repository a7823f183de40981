/*
 * Charges the time between two statements to the line reached first. statementReached closes the
 * running line, finds the unit and starts the new line's clock; the last line has no successor, so
 * closeRunningLine has to be called for it.
 */
#include "platform/oracle/emulator/plsql/LineProfiler.h"

#include "platform/oracle/emulator/database/DatabaseClock.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"

#include <algorithm>

namespace plsql {

void LineTimes::add(qint64 ns)
{
    // The first run sets the minimum, which would otherwise stay at its initial 0. Runs of 5 and 3
    // give min 3, max 5, total 8.
    minNs = occurrences == 0 ? ns : std::min(minNs, ns);
    maxNs = std::max(maxNs, ns);
    totalNs += ns;
    ++occurrences;
}

qint64 ProfiledUnit::totalNs() const
{
    qint64 total = 0;
    for (const LineTimes &line : lines)
        total += line.totalNs;
    return total;
}

LineProfiler::LineProfiler(const DatabaseClock &clock)
    : m_clock(clock)
    , m_started(clock.preciseNow())
{
}

void LineProfiler::statementReached(const Frame &frame)
{
    closeRunningLine();
    ProfiledUnit &unit = unitOf(*frame.routine);
    if (size_t(frame.line) >= unit.lines.size())
        unit.lines.resize(size_t(frame.line) + 1);
    m_runningUnit = &unit;
    m_runningLine = frame.line;
    // Read last, so finding the unit is not charged to the line.
    m_runningSince = m_clock.preciseNow();
}

void LineProfiler::closeRunningLine()
{
    if (!m_runningUnit)
        return;
    m_runningUnit->lines[size_t(m_runningLine)].add((m_clock.preciseNow() - m_runningSince).count());
    // Makes a second close do nothing.
    m_runningUnit = nullptr;
}

qint64 LineProfiler::elapsedNs() const
{
    return (m_clock.preciseNow() - m_started).count();
}

ProfiledUnit &LineProfiler::unitOf(const Routine &routine)
{
    // The name is compared too: a routine compiled again during the run may take a freed one's address.
    if (&routine == m_lastRoutine && routine.unit == m_lastUnit->name)
        return *m_lastUnit;
    const auto found = std::find_if(m_units.begin(), m_units.end(), [&](const std::unique_ptr<ProfiledUnit> &unit) {
        return unit->owner == routine.owner && unit->name == routine.unit;
    });
    // Units are held by pointer, so m_lastUnit and m_runningUnit stay valid as the vector grows.
    ProfiledUnit *unit = found != m_units.end() ? found->get()
                                                 : m_units.emplace_back(std::make_unique<ProfiledUnit>(ProfiledUnit{routine.owner, routine.unit, {}})).get();
    m_lastRoutine = &routine;
    m_lastUnit = unit;
    return *unit;
}

} // namespace plsql
