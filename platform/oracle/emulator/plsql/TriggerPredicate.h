#pragma once

#include "platform/oracle/emulator/database/TableTriggers.h"
#include "platform/oracle/emulator/plsql/PlsqlTree.h"

namespace plsql {

// The host binds a trigger runs with besides its rows: the event that fired it ("INSERT",
// "UPDATE" or "DELETE") and the columns an UPDATE sets (",A,B,").
inline QString triggerEventBind()
{
    return QStringLiteral("EMU$EVENT");
}
inline QString triggerColumnsBind()
{
    return QStringLiteral("EMU$COLUMNS");
}
QString triggerEventName(DmlEvent event);

// INSERTING, UPDATING [('column')] or DELETING in a trigger's body.
class TriggerPredicate : public Expression
{
public:
    TriggerPredicate(DmlEvent event, ExpressionPtr column) : m_event(event), m_column(std::move(column)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    DmlEvent m_event;
    ExpressionPtr m_column; // UPDATING's column, null when not given
};

} // namespace plsql
