#include "editors/scheduler/SchedulerObjectEditor.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/UnwrittenEdits.h"
#include "platform/editor/SyntaxEditor.h"

SchedulerObjectEditor::SchedulerObjectEditor(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, false)
{
}

bool SchedulerObjectEditor::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject)
        return false;
    const QStringList changes = changeLines();
    const DdlBlock grants = grantChanges();
    const bool changed = !changes.isEmpty() || !grants.statements.isEmpty();
    if (!changed && unwrittenEdits().isEmpty())
        return false;
    SMSQLWin->setText(script(changes, {}, grants));
    return changed;
}

void SchedulerObjectEditor::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    takeIdentity();
    InitFullObjectName();
    // The create lines serve only where nothing changed; a group's member list is long to walk twice.
    const QStringList changes = bNewObject ? QStringList() : changeLines();
    const DdlBlock grants = grantChanges();
    const bool create = bNewObject || (changes.isEmpty() && grants.statements.isEmpty());
    SMSQLWin->setText(script(changes, create ? createLines() : QStringList(), grants));
}

void SchedulerObjectEditor::AfterSetGeneratedSQL()
{
    if (const QString what = unwrittenEdits(); !what.isEmpty())
        UnwrittenEdits::refuseEmptyApply(SMSQLWin->text(), what);
}

QString SchedulerObjectEditor::script(const QStringList &changes, const QStringList &create, const DdlBlock &grants) const
{
    QList<DdlBlock> blocks;
    if (const QString what = unwrittenEdits(); !what.isEmpty())
        blocks << UnwrittenEdits::noteBlock(what);
    if (!changes.isEmpty() || !create.isEmpty())
        blocks << SchedulerBlock(changes, create);
    // Set apart from what stands above it only.
    DdlBlock grantBlock = grants;
    grantBlock.blankBefore = !blocks.isEmpty();
    blocks << grantBlock;
    return RenderDdl(blocks, DdlContext::current());
}

void SchedulerObjectEditor::takeTypedIdentity(const QString &typed)
{
    if (!bNewObject)
        return;
    if (!typed.trimmed().isEmpty())
        GetObjOwnAndName(typed.trimmed(), ObjectOwner, ObjectName);
    ObjectOwnerLD = DeleteKavichki(ObjectOwner);
    ObjectNameLD = DeleteKavichki(ObjectName);
}

void SchedulerObjectEditor::requireTypedName(const QString &typed, const QString &kind) const
{
    if (bNewObject && typed.trimmed().isEmpty())
        ShowError(QStringLiteral("The name of the %1 must be specified!").arg(kind));
}
