#pragma once

#include <functional>
#include <memory>
#include <vector>

// A pending call of a debug clock; destroying it cancels the call.
class DebugTimer
{
public:
    virtual ~DebugTimer() = default;
};

// The time the debugger's waits run on (the pause before attaching, the release loop, deadlines).
// Calls come on the GUI thread from its event loop, never from inside the caller; tests give a
// manual clock and move it.
class DebugClock
{
public:
    virtual ~DebugClock() = default;
    // Calls `callback` once `ms` milliseconds from now, unless the returned timer goes first.
    virtual std::unique_ptr<DebugTimer> after(int ms, std::function<void()> callback) = 0;
};

// The system's clock: each call is a single-shot timer of the event loop.
class SystemDebugClock final : public DebugClock
{
public:
    std::unique_ptr<DebugTimer> after(int ms, std::function<void()> callback) override;
};

// A clock that moves only when told: advance() makes the calls that fall due, in time order.
class ManualDebugClock final : public DebugClock
{
public:
    std::unique_ptr<DebugTimer> after(int ms, std::function<void()> callback) override;
    void advance(int ms);
    long long now() const { return m_now; }
    // Calls not yet made nor cancelled.
    int pending() const { return int(m_entries.size()); }

private:
    friend class ManualDebugTimer;
    struct Entry
    {
        long long due;
        long long order;
        std::function<void()> callback;
        const DebugTimer *timer;
    };
    void cancel(const DebugTimer *timer);

    long long m_now = 0;
    long long m_order = 0;
    std::vector<Entry> m_entries;
};
