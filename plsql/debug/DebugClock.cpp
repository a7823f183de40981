#include "plsql/debug/DebugClock.h"

#include <QTimer>
#include <algorithm>

namespace {

class QtDebugTimer final : public DebugTimer
{
public:
    QtDebugTimer(int ms, std::function<void()> callback)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(callback));
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<DebugTimer> SystemDebugClock::after(int ms, std::function<void()> callback)
{
    return std::make_unique<QtDebugTimer>(ms, std::move(callback));
}

class ManualDebugTimer final : public DebugTimer
{
public:
    explicit ManualDebugTimer(ManualDebugClock &clock) : m_clock(clock) {}
    ~ManualDebugTimer() override { m_clock.cancel(this); }

private:
    ManualDebugClock &m_clock;
};

std::unique_ptr<DebugTimer> ManualDebugClock::after(int ms, std::function<void()> callback)
{
    auto timer = std::make_unique<ManualDebugTimer>(*this);
    m_entries.push_back({m_now + std::max(ms, 0), m_order++, std::move(callback), timer.get()});
    return timer;
}

void ManualDebugClock::cancel(const DebugTimer *timer)
{
    std::erase_if(m_entries, [timer](const Entry &entry) { return entry.timer == timer; });
}

void ManualDebugClock::advance(int ms)
{
    const long long until = m_now + ms;
    for (;;) {
        const auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_entries.end() || next->due > until)
            break;
        m_now = next->due;
        const std::function<void()> callback = std::move(next->callback);
        m_entries.erase(next);
        callback();
    }
    m_now = until;
}
