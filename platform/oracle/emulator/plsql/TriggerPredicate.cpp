#include "platform/oracle/emulator/plsql/TriggerPredicate.h"

#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"

namespace plsql {

QString triggerEventName(DmlEvent event)
{
    switch (event) {
    case DmlEvent::Insert: return QStringLiteral("INSERT");
    case DmlEvent::Update: return QStringLiteral("UPDATE");
    case DmlEvent::Delete: return QStringLiteral("DELETE");
    }
    return {};
}

QVariant TriggerPredicate::evaluate(Runtime &runtime) const
{
    // The innermost trigger running; none outside triggers, where every predicate is false.
    const Runtime *trigger = runtime.enclosingWithBind(triggerEventBind());
    if (!trigger || trigger->hostBind(triggerEventBind()).value.toString() != triggerEventName(m_event))
        return false;
    if (!m_column)
        return true;
    const QString column = m_column->evaluate(runtime).toString().trimmed().toUpper();
    return trigger->hostBind(triggerColumnsBind()).value.toString().contains(u',' + column + u',');
}

} // namespace plsql
