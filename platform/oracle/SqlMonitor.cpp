#include "platform/oracle/SqlMonitor.h"

#include "platform/oracle/sql/PasswordMask.h"

SqlMonitor &SqlMonitor::instance()
{
    static SqlMonitor monitor;
    return monitor;
}

void SqlMonitor::report(const QString &sql, const std::vector<BindValue> &params)
{
    if (!m_active)
        return;
    // Masked here, where the text is made, so that no receiver of the signal ever sees a password.
    const MaskedStatement masked = MaskPasswordsOf(sql);
    QString text = masked.text;
    if (m_showParameters) {
        for (const BindValue &param : params) {
            const QString value = param.value.isNull() ? QStringLiteral("NULL")
                                  : masked.setsPassword ? QStringLiteral("********")
                                                        : param.value.toString();
            text += QStringLiteral("\n:%1 = %2").arg(param.name, value);
        }
    }
    Q_EMIT statementExecuted(text);
}
