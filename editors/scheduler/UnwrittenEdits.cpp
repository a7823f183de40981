/*
 * Deals with edits that a script does not contain. The namespace functions word a note, put it
 * into the script as a comment, and stop an apply that would run nothing. EditWatch detects such
 * edits by comparing copies of the stored rows with the current ones.
 */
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
    // One SQL or PL/SQL statement is enough to let the apply go on; a script holding just the note
    // is refused.
    for (const ScriptStatement &statement : ScriptSplitter::split(script))
        if (statement.kind == ScriptStatementKind::Sql || statement.kind == ScriptStatementKind::PlSql)
            return;
    ShowInfoMsg(note(what) + QStringLiteral(": nothing was applied."));
    throw SilentAbort();
}

} // namespace UnwrittenEdits

namespace {

QList<QVariantList> storedRows(const DataSet &dataSet)
{
    QList<QVariantList> rows;
    for (int row = 0; row < dataSet.storedRowCount(); ++row) {
        QVariantList values;
        for (int field = 0; field < dataSet.fieldCount(); ++field)
            values << dataSet.storedValueAt(row, field);
        rows << values;
    }
    return rows;
}

} // namespace

void EditWatch::watch(const DataSet &dataSet)
{
    // Keeps a pointer, so the data set must outlive its use here. Both lists grow together and
    // share their index.
    m_watched << &dataSet;
    m_loaded << storedRows(dataSet);
}

void EditWatch::reset()
{
    for (qsizetype i = 0; i < m_watched.size(); ++i)
        m_loaded[i] = storedRows(*m_watched.at(i));
}

bool EditWatch::edited() const
{
    // Compares values, not actions: changing A to B and back to A counts as unedited, while rows
    // in another order count as edited.
    for (qsizetype i = 0; i < m_watched.size(); ++i)
        if (storedRows(*m_watched.at(i)) != m_loaded.at(i))
            return true;
    return false;
}
