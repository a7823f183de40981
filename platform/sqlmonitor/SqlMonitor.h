#pragma once

#include <QObject>
#include <atomic>

// The data-access layer's SQL monitor: while active, every statement sent to the server is
// reported with the text of its parameter values. Reports may come from any thread; receivers
// in the GUI thread get them queued.
class SqlMonitor : public QObject
{
    Q_OBJECT

public:
    static SqlMonitor &instance();

    bool isActive() const { return m_active.load(std::memory_order_relaxed); }
    void setActive(bool active) { m_active.store(active, std::memory_order_relaxed); }

    // Called by the data-access layer for each statement it sends; ignored while inactive.
    void report(const QString &sql, const QString &parameters);

Q_SIGNALS:
    void statementReported(const QString &sql, const QString &parameters);

private:
    SqlMonitor() = default;

    std::atomic<bool> m_active{false};
};
