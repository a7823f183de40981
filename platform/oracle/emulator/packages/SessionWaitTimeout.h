#pragma once

#include "platform/oracle/emulator/database/DatabaseClock.h"

#include <QVariant>
#include <optional>

// A supplied package's wait timeout in seconds (NULL: the default), as a deadline on the database
// clock; none at MAXWAIT (86,400,000 s, 1,000 days) and beyond, which waits until its event.
std::optional<DatabaseClock::Milliseconds> waitDeadline(const DatabaseClock &clock, const QVariant &seconds);
