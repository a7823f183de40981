#include "editors/scheduler/DictionaryGrid.h"

#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QHeaderView>
#include <QVBoxLayout>

DictionaryGrid::DictionaryGrid(const QString &tableName, const QString &gridName, const QList<Column> &columns, QWidget *parent)
    : QWidget(parent)
    , m_table(new MemTable(this))
    , m_grid(new DataGrid(this))
{
    m_table->setObjectName(tableName);
    for (const Column &column : columns) {
        const QString name = QLatin1StringView(column.field);
        m_table->addField({name, FieldKind::String, column.size});
        Field &field = m_table->fieldByName(name);
        field.setDisplayLabel(column.label ? QString::fromLatin1(column.label) : name);
        field.setVisible(column.label != nullptr);
    }
    m_table->open();
    m_grid->setObjectName(gridName);
    m_grid->setDataSet(m_table);
    m_grid->setFilterRowVisible(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

int DictionaryGrid::fieldOf(const char *name) const
{
    return m_table->fieldByName(QLatin1StringView(name)).index();
}

void DictionaryGrid::showRows(const DictionaryRows &rows, bool fit)
{
    QList<qsizetype> sources;
    for (int field = 0; field < m_table->fieldCount(); ++field)
        sources << rows.columns.indexOf(m_table->field(field).name());
    // One reset of the grid for all rows.
    m_table->disableControls();
    m_table->emptyTable();
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        values.reserve(sources.size());
        for (const qsizetype source : sources)
            values << (source >= 0 ? row.value(source) : QVariant());
        m_table->appendRow(values);
    }
    m_table->first();
    m_table->enableControls();
    if (fit && !rows.isEmpty())
        m_grid->fitColumns(20, 450);
}

PrivilegesGrid::PrivilegesGrid(const QStringList &privileges, QWidget *parent)
    : DictionaryGrid(QStringLiteral("MT_Privileges"), QStringLiteral("DBGridEhPrivileges"),
                     {{"GRANTEE", "Grantee", 30}, {"PRIVILEGE", "Privilege", 40}, {"GRANTABLE", "Grant option", 3}}, parent)
{
    DataGrid &privilegesGrid = grid();
    const QStringList grantees = DM_SPR ? DM_SPR->GetUsersAndRoles().split(u'\n', Qt::SkipEmptyParts) : QStringList();
    privilegesGrid.setPickList(0, PickList{grantees, {}});
    PickList shown;
    for (const QString &privilege : privileges) {
        shown.items << privilege.left(1) + privilege.mid(1).toLower();
        shown.keys << privilege;
    }
    privilegesGrid.setPickList(1, shown);
    privilegesGrid.setCheckBoxColumn(2, CheckBoxValues::yesNo());
    privilegesGrid.setEditTriggers(QAbstractItemView::AllEditTriggers);
    table().setHandler(DataSetEvent::NewRecord, [](DataSet &record) { record.setValue(2, QStringLiteral("NO")); });
}

void PrivilegesGrid::showGranted(const DictionaryRows &rows)
{
    showRows(rows);
    m_granted = shownGrants();
}

QList<SchedulerGrant> PrivilegesGrid::shownGrants() const
{
    const MemTable &rows = table();
    QList<SchedulerGrant> grants;
    // Every row, whatever the filter row hides.
    for (int row = 0; row < rows.storedRowCount(); ++row)
        grants << SchedulerGrant{rows.storedValueAt(row, 0).toString(), rows.storedValueAt(row, 1).toString(),
                                 rows.storedValueAt(row, 2).toString() == u"YES"};
    return grants;
}

DdlBlock PrivilegesGrid::grantChanges(const QString &ownedObject) const
{
    return SchedulerGrantChanges(m_granted, shownGrants(), ownedObject);
}
