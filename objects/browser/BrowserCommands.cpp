#include "objects/browser/BrowserCommands.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/sqltext/ObjectMenuStatements.h"
#include "core/text/StringHelpers.h"
#include "objects/browser/MaintenanceStatements.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/ChangeToIot.h"
#include "objects/operations/ObjectChanges.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTreeView>

namespace {

constexpr int kUserBreak = 1013;

// A compile that leaves the unit with errors succeeds with ORA-24344; here it counts as a failure.
// A compile may wait long for a unit another session runs: on a worker, with Break (a break ends
// the command with its error shown).
bool compiles(const TtnData &unit, const QStringList &statements)
{
    OracleSession &session = DM->OraSessionMain;
    bool compiled = true;
    const auto compileAll = [&session, &statements, &compiled] {
        for (const QString &statement : statements) {
            OracleSql compile(&session);
            compile.setSql(statement);
            try {
                compile.execute();
            } catch (const OracleError &error) {
                if (error.code() == kUserBreak)
                    throw;
                compiled = false;
                return;
            }
            if (compile.warning() && compile.warning()->code() == 24344) {
                compiled = false;
                return;
            }
        }
    };
    try {
        RunWithBreak(session, QStringLiteral("Compile"),
                     QStringLiteral("Compiling %1...").arg(GetFullVariantObjName(unit.ObjectOwner, unit.ObjectName)), compileAll);
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    return compiled;
}

} // namespace

ObjectNode *BrowserCommands::firstNode() const
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    return selected.isEmpty() ? nullptr : selected.first();
}

void BrowserCommands::setState(ObjectNode *node, TObjectStateWj state)
{
    node->data.ObjectState = state;
    node->data.ImageIndex = GetObjectDefImageIndex(node->data.ObjectType, state);
    m_form.model().nodeChanged(node);
}

void BrowserCommands::removeNode(ObjectNode *node)
{
    ObjectNode *parent = node->parent;
    m_form.model().removeChild(parent, node->row());
    m_form.RefreshNodeCountLabel(parent);
}

void BrowserCommands::DropCommand(bool WithPurge)
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    if (selected.isEmpty() || !CheckDropObjPermission())
        return;
    const QString purge = WithPurge ? QStringLiteral(" with purge") : QString();
    if (selected.size() == 1) {
        ObjectNode *node = selected.first();
        const TtnData &d = node->data;
        if (!CheckMenuItem_Drop(d.ObjectType))
            return;
        const QString owner = d.ObjectOwner.isEmpty() ? QString() : d.ObjectOwner + u'.';
        if (!UserQ(QStringLiteral("Drop ") + d.GetObjectTypeStr() + u' ' + owner + d.ObjectName + purge + u'?'))
            return;
        if (DropObject(d.ObjectType, d.ObjectOwner, d.ObjectName, d.ObjectDopInf, WithPurge))
            removeNode(node);
        return;
    }
    if (!UserQ(QStringLiteral("Drop selected objects") + purge + u'?'))
        return;
    const TObjectTypeWj folderKind = selected.first()->data.ObjectType;
    QList<TtnData> nodes;
    for (const ObjectNode *node : selected)
        nodes.append(node->data);
    // The folders show what was dropped even when a drop fails on the way.
    struct Reload
    {
        TFrmObjects &form;
        TObjectTypeWj kind;
        ~Reload() { form.RefreshObjectType(kind); }
    } reload{m_form, folderKind};
    for (const TtnData &d : std::as_const(nodes)) {
        if (CheckMenuItem_Drop(d.ObjectType))
            DropObject(d.ObjectType, d.ObjectOwner, d.ObjectName, d.ObjectDopInf, WithPurge);
    }
}

void BrowserCommands::miRename1Click()
{
    ObjectNode *node = firstNode();
    if (!node)
        return;
    QString newName;
    if (!RenameObject(node->data.ObjectType, node->data.ObjectOwner, node->data.ObjectName, newName))
        return;
    TtnData &d = node->data;
    // The dictionary keeps a quoted name without its quotes and a plain one in upper case.
    d.ObjectName = newName.startsWith(u'"') ? DeleteKavichki(newName) : newName.toUpper();
    d.Caption = DM && d.ObjectOwner != DM->User ? d.ObjectOwnerEng() + u'.' + d.ObjectNameEng() : newName;
    m_form.model().nodeChanged(node);
}

void BrowserCommands::miDeleteAllRecordsClick()
{
    if (const ObjectNode *node = firstNode())
        DeleteAllRecordsCmd(node->data.GetObjectTypeStr(), node->data.ObjectOwner, node->data.ObjectName, true,
                            DM->OraSessionMain);
}

void BrowserCommands::miCreatedbmsErrLogTable1Click()
{
    if (const ObjectNode *node = firstNode())
        Create_dbms_ErrLog_Table(node->data.ObjectOwner, node->data.ObjectName);
}

void BrowserCommands::miCopyObject1Click(bool withData)
{
    if (const ObjectNode *node = firstNode())
        CopyObject(node->data.ObjectType, node->data.ObjectOwner, node->data.ObjectName, withData);
}

void BrowserCommands::miChangeToIOT1Click()
{
    if (const ObjectNode *node = firstNode())
        ChangeToIOT(node->data.ObjectOwner, node->data.ObjectName);
}

void BrowserCommands::truncate(bool cascade)
{
    const ObjectNode *node = firstNode();
    if (!node || !CheckDropObjPermission())
        return;
    const TtnData &d = node->data;
    if (!UserQ(TruncateQuestion(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName, cascade)))
        return;
    CheckMainSessionConn_Abort();
    // A truncate of a large table may take minutes: on a worker, with Break.
    ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Truncate"), QStringLiteral("Truncating %1.%2...").arg(d.ObjectOwner, d.ObjectName),
                     TruncateStatement(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName, cascade));
}

void BrowserCommands::miAnalyze1Click()
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    CheckMainSessionConn_Abort();
    // Analyzing a large table may take minutes: each runs on a worker, with Break.
    for (const ObjectNode *node : selected) {
        const TtnData &d = node->data;
        if (CheckMenuItem_Analyze(d.ObjectType))
            ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Analyze"), QStringLiteral("Analyzing %1.%2...").arg(d.ObjectOwner, d.ObjectName),
                             AnalyzeStatement(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName));
    }
    if (selected.size() == 1)
        ShowInfoMsg(AnsiInitCapsCase(selected.first()->data.GetObjectTypeStr()) + QStringLiteral(" analyzed"));
    else if (selected.size() > 1)
        ShowInfoMsg(QStringLiteral("Objects analyzed"));
}

void BrowserCommands::miRebuild1Click()
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    if (selected.isEmpty())
        return;
    CheckMainSessionConn_Abort();
    // A rebuild may take minutes: each runs on a worker, with Break.
    for (const ObjectNode *node : selected) {
        const TtnData &d = node->data;
        ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Rebuild"), QStringLiteral("Rebuilding %1.%2...").arg(d.ObjectOwner, d.ObjectName),
                         RebuildStatement(d.GetObjectTypeStr(), d.ObjectOwner, d.ObjectName));
    }
    ShowInfoMsg(AnsiInitCapsCase(selected.last()->data.GetObjectTypeStr()) + QStringLiteral(" rebuilded"));
}

void BrowserCommands::miRecompile1Click()
{
    const WaitCursor wait;
    for (ObjectNode *node : m_form.selectedNodes()) {
        const TObjectStateWj state = node->data.ObjectState;
        if (state != oswjInvalid && state != oswjDisableAndInvalid)
            continue;
        if (compiles(node->data, CompileStatements(node->data, false, wjUnknown)))
            setState(node, CompiledState(state));
    }
    m_form.TVObjects->viewport()->update();
}

void BrowserCommands::AddDebugInfo(TObjectTypeWj AObjType)
{
    bool allCompiled = true;
    {
        const WaitCursor wait;
        for (ObjectNode *node : m_form.selectedNodes()) {
            if (compiles(node->data, CompileStatements(node->data, true, AObjType))) {
                setState(node, CompiledState(node->data.ObjectState));
            } else {
                allCompiled = false;
                ShowWarningMsg(GetFullVariantObjName(node->data.ObjectOwner, node->data.ObjectName)
                               + QStringLiteral(" compiled with errors."));
            }
        }
    }
    m_form.TVObjects->viewport()->update();
    if (allCompiled)
        ShowInfoMsg(QStringLiteral("Debug information added."));
}

void BrowserCommands::enableSelected(bool enable)
{
    for (ObjectNode *node : m_form.selectedNodes()) {
        if (const std::optional<StateChange> change = EnableDisableChange(node->data, enable)) {
            // Enabling a constraint checks every row: on a worker, with Break.
            ExecuteWithBreak(DM->OraSessionMain, enable ? QStringLiteral("Enable") : QStringLiteral("Disable"),
                             GetFullVariantObjName(node->data.ObjectOwner, node->data.ObjectName) + QStringLiteral("..."),
                             change->statement);
            setState(node, change->state);
        }
    }
    m_form.TVObjects->viewport()->update();
}

void BrowserCommands::reloadRecycleBin()
{
    if (ObjectNode *folder = m_form.SearchTreeNode(QStringLiteral("Recycle bin")))
        m_form.RefreshNodeRecords(folder);
}

void BrowserCommands::miPurgeClick()
{
    const QList<ObjectNode *> selected = m_form.selectedNodes();
    if (selected.isEmpty() || !CheckDropObjPermission())
        return;
    if (selected.first()->data.ObjectType == wjRecycle_Bin) {
        // Purging every user's recycle bin is a choice of its own, confirmed once more.
        const int choice = UserQuestion(QStringLiteral("Purge recycle bin connected user?\r\n\r\n"
                                                       "Yes: the connected user's recycle bin.\r\n"
                                                       "No: the recycle bin of all users (DBA).\r\n"
                                                       "Cancel: nothing."),
                                        MsgButtons::YesNoCancel, MsgIcon::Question);
        if (choice == mrYes)
            ExecuteSQLCommandDM_Safe(QStringLiteral("purge recyclebin"));
        else if (choice == mrNo && UserQ(QStringLiteral("Purge recycle bin DBA?")))
            ExecuteSQLCommandDM_Safe(QStringLiteral("purge dba_recyclebin"));
        else
            return;
        reloadRecycleBin();
        return;
    }
    const bool one = selected.size() == 1;
    if (!UserQ(one ? QStringLiteral("Purge table ") + selected.first()->data.Caption + QStringLiteral(" ?")
                   : QStringLiteral("Purge selected tables?")))
        return;
    {
        const WaitCursor wait;
        for (const ObjectNode *node : selected) {
            if (node->data.ObjectType == wjRecycle_Bin_Table)
                ExecuteSQLCommandDM_Safe(PurgeTableStatement(node->data));
        }
    }
    if (one)
        removeNode(selected.first());
    else
        reloadRecycleBin();
}

void BrowserCommands::miRestoreClick()
{
    ObjectNode *node = firstNode();
    if (!node)
        return;
    bool accepted = false;
    const QString name = QInputDialog::getText(&m_form, QStringLiteral("Restore table ") + node->data.Caption,
                                               QStringLiteral("New name"), QLineEdit::Normal, node->data.ObjectDopInf,
                                               &accepted);
    if (!accepted)
        return;
    if (name.trimmed().isEmpty())
        ShowError(QStringLiteral("Name must be specified"));
    ExecuteSQLCommandDM_Safe(RestoreStatement(node->data, name.trimmed()));
    removeNode(node);
}
