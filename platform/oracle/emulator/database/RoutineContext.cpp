#include "platform/oracle/emulator/database/RoutineContext.h"

#include "platform/oracle/emulator/database/EmulatorSession.h"

void RoutineContext::setArgument(int index, const QVariant &value) const
{
    while (m_arguments.size() <= index)
        m_arguments.append(QVariant());
    m_arguments[index] = value;
}

qint64 RoutineContext::execute(const QString &sql, const QVariantMap &binds) const
{
    std::vector<BindValue> values = inBinds(binds);
    return m_session.execute(sql, values);
}

QVariant RoutineContext::selectValue(const QString &sql, const QVariantMap &binds) const
{
    std::vector<BindValue> values = inBinds(binds);
    return m_session.selectValue(sql, values);
}

void RoutineContext::putLine(const QString &text) const
{
    m_session.put(text);
    m_session.newLine();
}
