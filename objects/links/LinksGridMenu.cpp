#include "objects/links/LinksGridMenu.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/ObjectMenuStatements.h"
#include "objects/links/LinkRows.h"
#include "objects/links/TFrmLinksForObject.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/ObjectChanges.h"
#include "platform/grid/DataGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

const QString kTable = QStringLiteral("table");

} // namespace

LinksGridMenu::LinksGridMenu(TFrmLinksForObject &form)
    : QObject(&form)
    , PMTOFromLinksObj(new QMenu(&form))
    , m_form(form)
{
    PMTOFromLinksObj->setObjectName(QStringLiteral("PMTOFromLinksObj"));
    QMenu &m = *PMTOFromLinksObj;
    const auto add = [this](QMenu &menu, const QString &caption, const char *name, auto handler) {
        QAction *action = menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(m, QStringLiteral("View"), "miView", [this] { openTable(true); });
    add(m, QStringLiteral("Open"), "miOpen", [this] { openTable(false); });
    add(m, QStringLiteral("View data"), "miViewData", [this] { queryTable(true); });
    add(m, QStringLiteral("Query data"), "miQueryData", [this] { queryTable(false); });
    QMenu *other = m.addMenu(QStringLiteral("Other..."));
    other->menuAction()->setObjectName(QStringLiteral("miOther"));
    add(*other, QStringLiteral("Drop"), "miDrop", [this] { drop(false); });
    add(*other, QStringLiteral("Drop with purge"), "miDropWithPurge", [this] { drop(true); });
    add(*other, QStringLiteral("Delete all records"), "miDeleteAllRecords", [this] { deleteAllRecords(); });
    add(*other, QStringLiteral("Truncate"), "miTruncate", [this] { truncate(); });
    m.addSeparator();
    add(m, QStringLiteral("Links"), "miLinks", [this] {
        ShowLinksObjectsFor(GetEngName(field("Owner")) + u'.' + GetEngName(field("Table_name")));
    });
    add(m, QStringLiteral("Enable"), "miEnable", [this] { setConstraintState(true); });
    add(m, QStringLiteral("Disable"), "miDisable", [this] { setConstraintState(false); });
    m.addSeparator();
    add(m, QStringLiteral("Copy table name"), "miCopyTableName", [this] { copyTableName(); });
    connect(PMTOFromLinksObj, &QMenu::aboutToShow, this, &LinksGridMenu::updateItems);

    for (DataGrid *grid : {form.DBGridRefToObject, form.DBGridRefFromObject}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &DataGrid::cellMenuRequested, this, [this, grid](int, const QPoint &position) {
            grid->setFocus();
            PMTOFromLinksObj->popup(position);
        });
    }
}

void LinksGridMenu::updateItems()
{
    const MemTable &table = m_form.tableOf(m_form.activeGrid());
    const bool rows = !table.isEmpty();
    const bool readOnlyItems = Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems"));
    const QString status = rows ? table.fieldByName(QStringLiteral("Status")).asString() : QString();
    const auto show = [this](const char *name, bool visible) {
        PMTOFromLinksObj->findChild<QAction *>(QString::fromLatin1(name))->setVisible(visible);
    };
    show("miView", rows && readOnlyItems);
    show("miOpen", rows);
    show("miViewData", rows && readOnlyItems);
    show("miQueryData", rows);
    show("miOther", rows);
    show("miDropWithPurge", rows && CheckMenuItem_DropWithPurge(wjTable));
    show("miEnable", rows && status == u"DISABLED");
    show("miDisable", rows && status == u"ENABLED");
}

MemTable &LinksGridMenu::currentRow() const
{
    MemTable &table = m_form.tableOf(m_form.activeGrid());
    if (table.isEmpty())
        ShowError(QStringLiteral("Dataset is empty."));
    return table;
}

QString LinksGridMenu::field(const char *name) const
{
    return currentRow().fieldByName(QString::fromLatin1(name)).asString();
}

void LinksGridMenu::openTable(bool readOnly)
{
    ObjectOps::get().GlobOpenObjectEditor(wjTable, field("Owner"), field("Table_name"), QString(), QString(), readOnly);
}

void LinksGridMenu::queryTable(bool readOnly)
{
    ObjectOps::get().QueryObject(wjTable, field("Owner"), field("Table_name"), readOnly, QString(), QString());
}

void LinksGridMenu::drop(bool purge)
{
    const QString owner = field("Owner");
    const QString table = field("Table_name");
    if (!UserQ(QStringLiteral("Drop table ") + GetFullVariantObjName(owner, table)
               + (purge ? QStringLiteral(" with purge?") : QStringLiteral("?")))
        || !CheckDropObjPermission())
        return;
    if (!DropObject(wjTable, owner, table, QString(), purge))
        return;
    currentRow().deleteRecord();
    ObjectBrowser::get().RefreshObjectType(wjTable);
}

void LinksGridMenu::deleteAllRecords()
{
    const QString owner = field("Owner");
    const QString table = field("Table_name");
    // The window's own session when it has one up, so that its Commit and Rollback apply.
    OracleSession *windowSession = m_form.windowSession();
    const bool own = windowSession && windowSession->isConnected();
    OracleSession &session = own ? *windowSession : DM->OraSessionMain;
    if (DeleteAllRecordsCmd(kTable, owner, table, !own, session) && own)
        m_form.SetCanCommitRollback(true);
}

void LinksGridMenu::truncate()
{
    const QString owner = field("Owner");
    const QString table = field("Table_name");
    if (!CheckDropObjPermission() || !UserQ(QStringLiteral("Truncate ") + GetFullVariantObjName(owner, table) + u'?'))
        return;
    ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Truncate"), QStringLiteral("Truncating %1...").arg(GetFullVariantObjName(owner, table)),
                     TruncateStatement(kTable, owner, table, false));
}

void LinksGridMenu::setConstraintState(bool enable)
{
    MemTable &table = currentRow();
    // Enabling validates the key over every row of the table: it may take minutes.
    ExecuteWithBreak(DM->OraSessionMain, enable ? QStringLiteral("Enable") : QStringLiteral("Disable"),
                     (enable ? QStringLiteral("Enabling %1...") : QStringLiteral("Disabling %1...")).arg(field("Constraint_name")),
                     ConstraintStateStatement(field("Owner"), field("Table_name"), field("Constraint_name"), enable));
    table.edit();
    table.fieldByName(QStringLiteral("Status")).setValue(enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    table.post();
}

void LinksGridMenu::copyTableName()
{
    const MemTable &table = m_form.tableOf(m_form.activeGrid());
    if (!table.isEmpty())
        QGuiApplication::clipboard()->setText(field("Owner") + u'.' + field("Table_name"));
}
