/*
 * Builds the grids that edit the grantee's tables and feeds their pick lists. The constructor
 * creates the pages, adds the mark lists, check boxes and quota coupling, and installs itself as
 * the grids' event filter. From then on, focus starts a background read of the matching list,
 * whose result goes into the grid and, for roles, also into the set that tells dictionary names
 * from typed ones. The object list comes from the data module's memory table instead. The quota
 * pointers stay null for a role, so code that serves both kinds tests them.
 */
#include "editors/security/PrivilegeGrids.h"

#include "core/controls/GridHelpers.h"
#include "core/names/ObjectNames.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/framework/PickListReads.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>

namespace {

int fieldOf(const MemTable &table, const char *name)
{
    return table.fieldByName(QString::fromLatin1(name)).index();
}

bool mainSessionUp()
{
    // Tests the pointers before following DM to its session; while this is false, eventFilter
    // starts no reads.
    return DM && DM_SPR && DM->OraSessionMain.isConnected();
}

// The names of a list's first column as keys, shown as `shown` writes them.
PickList keyedList(const DictionaryRows &rows, QString (*shown)(const QString &))
{
    // Keys and items run in parallel: a role read as SALES is shown as sales, while the cell
    // stores SALES.
    PickList list;
    list.keys = PickListReads::firstColumn(rows);
    for (const QString &name : std::as_const(list.keys))
        list.items.append(shown(name));
    return list;
}

QString plainLowerCase(const QString &name)
{
    return name.toLower();
}

} // namespace

PrivilegeGrids::PrivilegeGrids(GranteeTables &tables, QObject *parent)
    : QObject(parent)
    , m_tables(tables)
    , m_roleRead(new EditorRead(this))
    , m_privilegeRead(new EditorRead(this))
    , m_tablespaceRead(new EditorRead(this))
{
    QStringList objectColumns{QStringLiteral("Object=Object")};
    for (const QString &privilege : GranteeObjectRow::privileges())
        objectColumns.append(privilege + u'=' + privilege);
    // page sets the grid pointer through its reference parameter, so the pages must be made before
    // the code below touches the grids.
    TSObjectPrivileges = page(tables.MT_ObjPriv, DBGridObjectPrivileges, "DBGridObjectPrivileges", "ObjPriv", objectColumns);
    const bool user = tables.kind() == GranteeKind::User;
    QStringList roleColumns{QStringLiteral("Role=Role"), QStringLiteral("Grantable=Admin option")};
    if (user)
        roleColumns.append(QStringLiteral("Default=Default"));
    TSRolePrivileges = page(tables.MT_RolePriv, DBGridRolePrivileges, "DBGridRolePrivileges", "RolePriv", roleColumns);
    TSSystemPrivileges = page(tables.MT_SystemPriv, DBGridSystemPrivileges, "DBGridSystemPrivileges", "SysPriv",
                              {QStringLiteral("Privilege=System privilege"), QStringLiteral("Grantable=Admin option")});
    if (user)
        TSQuotas = page(tables.MT_Quotas, DBGridQuotas, "DBGridQuotas", "Quotas",
                        {QStringLiteral("Tablespace=Tablespace"), QStringLiteral("Max=Maximum"), QStringLiteral("Unit=Unit"),
                         QStringLiteral("Unlimited=Unlimited")});

    // The shown texts pair by position with the stored marks, so picking Yes stores YES. The empty
    // first pair lets a mark be taken away again.
    const PickList marks{{QString(), QStringLiteral("Yes"), QStringLiteral("Grantable")},
                         {QString(), QStringLiteral("YES"), QStringLiteral("GRANTABLE")}};
    for (const QString &privilege : GranteeObjectRow::privileges())
        DBGridObjectPrivileges->setPickList(tables.MT_ObjPriv.fieldByName(privilege).index(), marks);
    DBGridRolePrivileges->setCheckBoxColumn(fieldOf(tables.MT_RolePriv, "Grantable"), CheckBoxValues::yesNo());
    if (user)
        DBGridRolePrivileges->setCheckBoxColumn(fieldOf(tables.MT_RolePriv, "Default"), CheckBoxValues::yesNo());
    DBGridSystemPrivileges->setCheckBoxColumn(fieldOf(tables.MT_SystemPriv, "Grantable"), CheckBoxValues::yesNo());
    if (DBGridQuotas) {
        DBGridQuotas->setPickList(fieldOf(tables.MT_Quotas, "Unit"),
                                  {{QString(), QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("T")}, {}});
        DBGridQuotas->setCheckBoxColumn(fieldOf(tables.MT_Quotas, "Unlimited"), CheckBoxValues::yesNo());
        connect(DBGridQuotas, &DataGrid::cellEdited, this, [this](const QModelIndex &index) {
            // The grid row is mapped to its record, as the two need not match. Records count from
            // 0 here and from 1 in setRecNo, so record 3 becomes number 4; a negative result
            // leaves the current record as it is.
            const int record = DBGridQuotas->dataModel().recordOfRow(index.row());
            if (record >= 0)
                m_tables.MT_Quotas.setRecNo(record + 1);
            // The index's column number is used as the field number, so it has to follow the field
            // order of MT_Quotas.
            m_tables.quotaEdited(m_tables.MT_Quotas.field(index.column()).name());
        });
    }
    // Comes after the pages are made, because grids() reads the pointers they set.
    for (DataGrid *grid : grids())
        grid->installEventFilter(this);
}

// Makes one tab page: the grid over its table, with a vertical Add and Del bar beside it. The
// returned widget has no parent, so the code that places it must take it over. The prefix goes
// into the action names, as in tbQuotasAdd for Quotas.
QWidget *PrivilegeGrids::page(MemTable &table, DataGrid *&grid, const char *gridName, const char *prefix, const QStringList &shown)
{
    auto *made = new QWidget;
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(gridName));
    showFieldsInGrid(*grid, table, shown);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *bar = new QToolBar;
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *add = bar->addAction(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("tb%1Add").arg(QLatin1StringView(prefix)));
    add->setToolTip(QStringLiteral("Add"));
    QAction *del = bar->addAction(QStringLiteral("Del"));
    del->setObjectName(QStringLiteral("tb%1Del").arg(QLatin1StringView(prefix)));
    del->setToolTip(QStringLiteral("Delete"));
    // The lambda copies the grid pointer, already set by now, so it does not depend on the
    // reference parameter after page returns. An edit still open is settled before the new row is
    // appended.
    connect(add, &QAction::triggered, this, [&table, grid] {
        table.checkBrowseMode();
        table.append();
        grid->setFocus();
    });
    connect(del, &QAction::triggered, this, [&table, grid] { DeleteSelectedRecords(*grid, table); });
    AddDeleteRowsKeys(*grid, *del);
    m_bars.append(bar);
    layout->addWidget(grid, 1);
    layout->addWidget(bar);
    return made;
}

QList<DataGrid *> PrivilegeGrids::grids() const
{
    QList<DataGrid *> all{DBGridObjectPrivileges, DBGridRolePrivileges, DBGridSystemPrivileges};
    if (DBGridQuotas)
        all.append(DBGridQuotas);
    return all;
}

void PrivilegeGrids::setEditable(bool editable)
{
    // Kept for eventFilter as well, which reads no lists for a read-only editor.
    m_editable = editable;
    for (QToolBar *bar : std::as_const(m_bars))
        bar->setEnabled(editable);
    for (DataGrid *grid : grids())
        // A click chooses a row and a right click opens the menu: neither opens a cell's editor.
        grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

void PrivilegeGrids::refillObjectList()
{
    QStringList names;
    if (DM) {
        const MemTable &objects = DM->MT_CurrentUserObjects;
        const Field *name = objects.findField(QStringLiteral("Name"));
        // A missing Name field or a closed table gives an empty list; testing name in the
        // condition also protects the name->index() call in the body.
        for (int row = 0; name && objects.isActive() && row < objects.recordCount(); ++row)
            names.append(objects.valueAt(row, name->index()).toString());
    }
    DBGridObjectPrivileges->setPickList(fieldOf(m_tables.MT_ObjPriv, "Object"), {names, {}});
}

void PrivilegeGrids::startLoading()
{
    for (DataGrid *grid : grids())
        StartLoadingEx(*grid, QStringLiteral("Loading..."));
}

void PrivilegeGrids::endLoading()
{
    for (DataGrid *grid : grids())
        EndLoadingEx(*grid);
    // A failed load ends here too, so the widths may be worked out over empty tables.
    OptimizeColsWidth(*DBGridObjectPrivileges, m_tables.MT_ObjPriv, {QStringLiteral("Object")}, 20, 300);
    OptimizeColsWidth(*DBGridSystemPrivileges, m_tables.MT_SystemPriv, {QStringLiteral("Privilege")}, 20, 300);
    OptimizeColsWidth(*DBGridRolePrivileges, m_tables.MT_RolePriv, {QStringLiteral("Role")}, 20, 300);
    if (DBGridQuotas)
        OptimizeColsWidth(*DBGridQuotas, m_tables.MT_Quotas, {QStringLiteral("Tablespace")}, 20, 300);
}

bool PrivilegeGrids::eventFilter(QObject *watched, QEvent *event)
{
    // Reading on focus spares the queries for grids that are not entered. For a role DBGridQuotas
    // is null and so matches no watched object.
    if (event->type() == QEvent::FocusIn && m_editable && mainSessionUp()) {
        if (watched == DBGridRolePrivileges)
            fillRoleList();
        else if (watched == DBGridSystemPrivileges)
            fillSystemPrivilegeList();
        else if (watched == DBGridQuotas)
            fillTablespaceList();
    }
    // The event is passed on, so the grid still handles its own focus.
    return QObject::eventFilter(watched, event);
}

void PrivilegeGrids::fillRoleList()
{
    // Focus can return while the read is still running, and that must not start a second one.
    if (m_rolesFilled || m_roleRead->isRunning())
        return;
    // Read again for each window: a role made since the list was last read is offered.
    m_roleRead->start(PickListReads::roles(), [this](const DictionaryRows &rows) {
        // A user's list shows a name that needs quotes quoted; a role's list plainly in lower case.
        const PickList roles = keyedList(rows, m_tables.kind() == GranteeKind::User ? AnsiLowerCaseForObjName : plainLowerCase);
        // An empty answer leaves the flag false, so the next focus reads again.
        m_rolesFilled = !roles.keys.isEmpty();
        // Holds the keys, not the shown names, since GranteeTables::edited looks up what the cells
        // store.
        m_dictionaryRoles = QSet<QString>(roles.keys.cbegin(), roles.keys.cend());
        DBGridRolePrivileges->setPickList(fieldOf(m_tables.MT_RolePriv, "Role"), roles);
    });
}

void PrivilegeGrids::fillSystemPrivilegeList()
{
    // Same guard as for the roles: no second read during the first, and none once names have
    // arrived.
    if (m_privilegesFilled || m_privilegeRead->isRunning())
        return;
    m_privilegeRead->start(PickListReads::systemPrivileges(), [this](const DictionaryRows &rows) {
        // CREATE SESSION is shown as create session, while the key keeps the spelling that was
        // read.
        const PickList privileges = keyedList(rows, plainLowerCase);
        m_privilegesFilled = !privileges.keys.isEmpty();
        DBGridSystemPrivileges->setPickList(fieldOf(m_tables.MT_SystemPriv, "Privilege"), privileges);
    });
}

void PrivilegeGrids::fillTablespaceList()
{
    // Reached for users alone, as the quota grid exists just for them.
    if (m_tablespacesFilled || m_tablespaceRead->isRunning())
        return;
    m_tablespaceRead->start(PickListReads::tablespaces(), [this](const DictionaryRows &rows) {
        // No keys: the value is what is picked or typed.
        QStringList names;
        for (const QString &name : PickListReads::firstColumn(rows))
            names.append(AnsiLowerCaseForObjName(name));
        m_tablespacesFilled = !names.isEmpty();
        DBGridQuotas->setPickList(fieldOf(m_tables.MT_Quotas, "Tablespace"), {names, {}});
    });
}
