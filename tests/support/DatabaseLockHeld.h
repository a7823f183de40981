#pragma once

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/session/SessionGuard.h"

#include <latch>
#include <thread>

// The Demo's database lock held on a thread by another window's run, from construction to
// destruction: a GUI-thread call on the Demo meanwhile stops the program under the suite's guard.
class DatabaseLockHeld
{
public:
    explicit DatabaseLockHeld(EmulatorDatabase &database)
    {
        std::latch held(1);
        m_holder = std::thread([&database, &held, this] {
            const SessionGuard::RunCall run(QStringLiteral("SQL Window - long.sql"));
            const EmulatorDatabase::Lock lock(database, nullptr);
            held.count_down();
            m_release.wait();
        });
        held.wait();
    }
    ~DatabaseLockHeld()
    {
        m_release.count_down();
        m_holder.join();
    }
    DatabaseLockHeld(const DatabaseLockHeld &) = delete;
    DatabaseLockHeld &operator=(const DatabaseLockHeld &) = delete;

private:
    std::latch m_release{1};
    std::thread m_holder;
};
