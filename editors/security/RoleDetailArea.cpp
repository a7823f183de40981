/*
 * Shows the privileges held by a role in three read-only lists. showRole empties the lists, starts
 * one background query and lets showRows sort the answer's rows by type into them. kRowTypes,
 * kTabCaptions, m_lists and the tabs share one index, so type SYS, list 1 and the System
 * privileges tab belong together, and a change of order has to be made in all of them.
 */
#include "editors/security/RoleDetailArea.h"

#include "core/messages/Messages.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/MemTableFields.h"
#include "shell/datamodules/TDM.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const std::array<QString, 3> kRowTypes{QStringLiteral("TAB"), QStringLiteral("SYS"), QStringLiteral("ROLE")};
const std::array<QString, 3> kTabCaptions{QStringLiteral("Object privileges"), QStringLiteral("System privileges"),
                                          QStringLiteral("Role privileges")};

DataGrid *detailGrid(MemTable &table, const char *name, const QStringList &shown)
{
    // The tables get the same four fields even where the grid shows two, so showRows can append a
    // row whole to whichever list it belongs in.
    CreateMemTable(table, {{QStringLiteral("TYPE"), FieldKind::String, 10},
                           {QStringLiteral("OBJECT"), FieldKind::String, 200},
                           {QStringLiteral("PRIVILEGE"), FieldKind::String, 1000},
                           {QStringLiteral("GRANTABLE"), FieldKind::String, 100}});
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    showFieldsInGrid(*grid, table, shown);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

} // namespace

RoleDetailArea::RoleDetailArea(QWidget *parent)
    : QWidget(parent)
    , m_read(new EditorRead(this))
{
    setObjectName(QStringLiteral("RoleDetailArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PCRolePrivs = new QTabWidget;
    PCRolePrivs->setObjectName(QStringLiteral("PCRolePrivs"));
    DBGridRoleObjPrivs = detailGrid(m_lists[0], "DBGridRoleObjPrivs",
                                    {QStringLiteral("OBJECT=Object"), QStringLiteral("PRIVILEGE=Privilege"), QStringLiteral("GRANTABLE=Grantable")});
    DBGridRoleSysPrivs = detailGrid(m_lists[1], "DBGridRoleSysPrivs", {QStringLiteral("PRIVILEGE=Privilege"), QStringLiteral("GRANTABLE=Admin option")});
    DBGridRoleRolePrivs = detailGrid(m_lists[2], "DBGridRoleRolePrivs", {QStringLiteral("PRIVILEGE=Privilege"), QStringLiteral("GRANTABLE=Admin option")});
    PCRolePrivs->addTab(DBGridRoleObjPrivs, kTabCaptions.at(0));
    PCRolePrivs->addTab(DBGridRoleSysPrivs, kTabCaptions.at(1));
    PCRolePrivs->addTab(DBGridRoleRolePrivs, kTabCaptions.at(2));
    layout->addWidget(PCRolePrivs);
}

void RoleDetailArea::showRole(const QString &role)
{
    // Set before the read, so shownRole gives the role asked for while its rows are still on the
    // way.
    m_role = role;
    // Takes the last role's rows away at once and sets the counts to 0, so they do not stand under
    // the new role.
    showRows({});
    if (role.isEmpty()) {
        // Without the drop, a read for an earlier role could still end and fill the cleared area.
        m_read->drop();
        return;
    }
    if (!DM || !DM->OraSessionMain.isConnected()) {
        m_read->drop();
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    // The query text and the role are copied into the task here, so the worker needs just the
    // session from DM, which must outlive the read.
    m_read->start(
        [session = &DM->OraSessionMain, sql = DM->TS.GetText(QStringLiteral("GetRoleListOfPrivs")), role] {
            return ReadRows(*session, sql, {QStringLiteral("n")}, {role});
        },
        [this](const DictionaryRows &rows) { showRows(rows); }, [](const QString &message) { ShowErrorMsg(message); });
}

void RoleDetailArea::showRows(const DictionaryRows &rows)
{
    for (MemTable &list : m_lists) {
        list.disableControls();
        list.emptyTable();
    }
    for (const QVariantList &row : rows.rows) {
        // The type's place in kRowTypes picks the list: ROLE is at 2 and goes to m_lists[2]. A row
        // of another type is left out.
        const auto type = std::find(kRowTypes.cbegin(), kRowTypes.cend(), row.value(0).toString());
        if (type != kRowTypes.cend())
            m_lists[std::size_t(type - kRowTypes.cbegin())].appendRow(row);
    }
    for (MemTable &list : m_lists) {
        list.first();
        list.enableControls();
    }
    // Starts from the fixed caption, as in "System privileges (12)"; building on the tab's present
    // text would pile up counts from one refill to the next.
    for (std::size_t tab = 0; tab < m_lists.size(); ++tab)
        PCRolePrivs->setTabText(int(tab), kTabCaptions.at(tab) + QStringLiteral(" (%1)").arg(m_lists.at(tab).recordCount()));
}
