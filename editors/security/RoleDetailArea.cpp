#include "editors/security/RoleDetailArea.h"

#include "core/messages/Messages.h"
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

DataGrid *detailGrid(MemTable &table, const char *name, const QStringList &columns)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSet(&table);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each grid names its own columns; the shared table's other fields stay out of it.
    for (int field = 0; field < table.fieldCount(); ++field) {
        const QString &fieldName = table.field(field).name();
        const auto shown = std::find_if(columns.cbegin(), columns.cend(),
                                        [&fieldName](const QString &column) { return column.section(u'=', 0, 0) == fieldName; });
        grid->setFieldVisible(field, shown != columns.cend());
    }
    return grid;
}

} // namespace

RoleDetailArea::RoleDetailArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RoleDetailArea"));
    CreateMemTable(MTRoleListOfPrivs, {{QStringLiteral("TYPE"), FieldKind::String, 10},
                                       {QStringLiteral("OBJECT"), FieldKind::String, 200},
                                       {QStringLiteral("PRIVILEGE"), FieldKind::String, 1000},
                                       {QStringLiteral("GRANTABLE"), FieldKind::String, 100}});
    MTRoleListOfPrivs.fieldByName(QStringLiteral("OBJECT")).setDisplayLabel(QStringLiteral("Object"));
    MTRoleListOfPrivs.fieldByName(QStringLiteral("PRIVILEGE")).setDisplayLabel(QStringLiteral("Privilege"));
    MTRoleListOfPrivs.fieldByName(QStringLiteral("GRANTABLE")).setDisplayLabel(QStringLiteral("Grantable / Admin option"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PCRolePrivs = new QTabWidget;
    PCRolePrivs->setObjectName(QStringLiteral("PCRolePrivs"));
    DBGridRoleObjPrivs = detailGrid(MTRoleListOfPrivs, "DBGridRoleObjPrivs",
                                    {QStringLiteral("OBJECT"), QStringLiteral("PRIVILEGE"), QStringLiteral("GRANTABLE")});
    DBGridRoleSysPrivs = detailGrid(MTRoleListOfPrivs, "DBGridRoleSysPrivs", {QStringLiteral("PRIVILEGE"), QStringLiteral("GRANTABLE")});
    DBGridRoleRolePrivs = detailGrid(MTRoleListOfPrivs, "DBGridRoleRolePrivs", {QStringLiteral("PRIVILEGE"), QStringLiteral("GRANTABLE")});
    PCRolePrivs->addTab(DBGridRoleObjPrivs, kTabCaptions.at(0));
    PCRolePrivs->addTab(DBGridRoleSysPrivs, kTabCaptions.at(1));
    PCRolePrivs->addTab(DBGridRoleRolePrivs, kTabCaptions.at(2));
    layout->addWidget(PCRolePrivs);
    connect(PCRolePrivs, &QTabWidget::currentChanged, this, &RoleDetailArea::applyTabFilter);
}

void RoleDetailArea::showRole(const QString &role)
{
    m_role = role;
    MTRoleListOfPrivs.setFilter({});
    MTRoleListOfPrivs.emptyTable();
    std::array<int, 3> counts{};
    if (!role.isEmpty()) {
        if (!DM || !DM->OraSessionMain.isConnected()) {
            ShowErrorMsg(QStringLiteral("You haven't connected to database"));
            return;
        }
        const DictionaryRows rows = ReadRows(DM->OraSessionMain, DM->TS.GetText(QStringLiteral("GetRoleListOfPrivs")),
                                             {QStringLiteral("n")}, {role});
        MTRoleListOfPrivs.disableControls();
        for (const QVariantList &row : rows.rows) {
            const auto type = std::find(kRowTypes.cbegin(), kRowTypes.cend(), row.value(0).toString());
            if (type != kRowTypes.cend())
                ++counts[std::size_t(type - kRowTypes.cbegin())];
            MTRoleListOfPrivs.appendRow(row);
        }
        MTRoleListOfPrivs.first();
        MTRoleListOfPrivs.enableControls();
    }
    for (int tab = 0; tab < PCRolePrivs->count(); ++tab)
        PCRolePrivs->setTabText(tab, kTabCaptions.at(std::size_t(tab)) + QStringLiteral(" (%1)").arg(counts.at(std::size_t(tab))));
    applyTabFilter();
}

void RoleDetailArea::applyTabFilter()
{
    const QString type = kRowTypes.at(std::size_t(std::max(PCRolePrivs->currentIndex(), 0)));
    MTRoleListOfPrivs.setFilter([type](const RecordRef &record) { return record.value(0).toString() == type; });
}
