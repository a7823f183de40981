#include "platform/oracle/emulator/packages/SessionWaitTimeout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MaxWaitSeconds = 86400000;

} // namespace

std::optional<DatabaseClock::Milliseconds> waitDeadline(const DatabaseClock &clock, const QVariant &seconds)
{
    const double given = seconds.isNull() ? MaxWaitSeconds : seconds.toDouble();
    if (!(given < MaxWaitSeconds))
        return std::nullopt;
    return clock.now() + DatabaseClock::Milliseconds(qint64(std::llround(std::max(given, 0.0) * 1000)));
}
