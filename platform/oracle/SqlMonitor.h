#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QObject>
#include <atomic>
#include <vector>

// Reports every statement the layer sends to a server, for the SQL monitor window. Inactive until
// a window switches it on, so that nothing is built for nobody. Statements are reported on the
// thread that runs them; receivers on other threads get the signal queued.
class SqlMonitor : public QObject
{
    Q_OBJECT

public:
    static SqlMonitor &instance();

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // Whether a report lists the parameter values after the statement.
    bool showsParameters() const { return m_showParameters; }
    void setShowParameters(bool show) { m_showParameters = show; }

    // Called by the layer before it runs `sql` with `params`.
    void report(const QString &sql, const std::vector<BindValue> &params);

Q_SIGNALS:
    // The statement, followed with parameters shown by one ":name = value" line per parameter. Passwords
    // are masked: those in the text, and every parameter value of a statement that sets a password.
    void statementExecuted(const QString &text);

private:
    SqlMonitor() = default;

    std::atomic<bool> m_active = false;
    std::atomic<bool> m_showParameters = true;
};
