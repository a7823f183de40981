#include "platform/sqlmonitor/SqlMonitor.h"

SqlMonitor &SqlMonitor::instance()
{
    static SqlMonitor monitor;
    return monitor;
}

void SqlMonitor::report(const QString &sql, const QString &parameters)
{
    if (isActive())
        Q_EMIT statementReported(sql, parameters);
}
