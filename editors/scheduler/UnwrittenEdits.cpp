#include "editors/scheduler/UnwrittenEdits.h"

#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/oracle/script/ScriptSplitter.h"

namespace UnwrittenEdits {

QString note(const QString &what)
{
    return QStringLiteral("Changes of %1 are not written").arg(what);
}

DdlBlock noteBlock(const QString &what)
{
    return {{}, {{{QStringLiteral("-- ") + note(what)}, DdlStatement::End::None}}};
}

void refuseEmptyApply(const QString &script, const QString &what)
{
    for (const ScriptStatement &statement : ScriptSplitter::split(script))
        if (statement.kind == ScriptStatementKind::Sql || statement.kind == ScriptStatementKind::PlSql)
            return;
    ShowInfoMsg(note(what) + QStringLiteral(": nothing was applied."));
    throw SilentAbort();
}

} // namespace UnwrittenEdits

void EditWatch::watch(const DataSet &dataSet)
{
    const auto edited = [this] { m_edited = true; };
    connect(&dataSet, &DataSet::rowChanged, this, edited);
    connect(&dataSet, &DataSet::rowsInserted, this, edited);
    connect(&dataSet, &DataSet::rowRemoved, this, edited);
}
