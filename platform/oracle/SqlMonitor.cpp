#include "platform/oracle/SqlMonitor.h"

SqlMonitor &SqlMonitor::instance()
{
    static SqlMonitor monitor;
    return monitor;
}

void SqlMonitor::report(const QString &sql, const std::vector<BindValue> &params)
{
    if (!m_active)
        return;
    QString text = sql;
    if (m_showParameters) {
        for (const BindValue &param : params) {
            const QString value = param.value.isNull() ? QStringLiteral("NULL") : param.value.toString();
            text += QStringLiteral("\n:%1 = %2").arg(param.name, value);
        }
    }
    Q_EMIT statementExecuted(text);
}
