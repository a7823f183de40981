#pragma once

#include <array>
#include <atomic>
#include <functional>

// The DBA views the program reads in place of the ALL views where the user may.
enum class DBAView { Source, Objects, Jobs, Dependencies };

// Per connection, which DBA views may still be tried: all are set before every connect, and the
// first query on a view that the user may not read clears its flag until the next connect.
class TUseDBAViews
{
public:
    void Reset();

    // Jobs are tried whatever the preferences say; the others only while "Use DBA views if
    // available" is checked.
    bool GetDBA_Jobs_available() const;
    bool GetDBA_Objects_available() const;
    bool GetDBA_Source_available() const;
    bool GetDBA_Dependencies_available() const;
    bool available(DBAView view) const;

    void markUnavailable(DBAView view) { m_flags[index(view)] = false; }

    // Runs `open` with true (the DBA variant) when the view is available; when that fails because the
    // view is missing or not granted (ORA-00942, ORA-01031), clears the flag and runs `open` with false
    // (the ALL variant). Other errors reach the caller.
    void openWithFallback(DBAView view, const std::function<void(bool useDBAView)> &open);

private:
    static constexpr size_t index(DBAView view) { return static_cast<size_t>(view); }

    // Cleared by reads on workers too.
    std::array<std::atomic<bool>, 4> m_flags{};
};

extern TUseDBAViews UseDBAViews;
