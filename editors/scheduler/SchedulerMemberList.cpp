#include "editors/scheduler/SchedulerMemberList.h"

#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

#include <QVBoxLayout>

namespace {

const QString kMemberFlag = QStringLiteral("H");

} // namespace

SchedulerMemberList::SchedulerMemberList(const QString &nameField, const QString &nameLabel, QWidget *parent)
    : QWidget(parent)
    , m_table(new MemTable(this))
    , m_grid(new DataGrid(this))
{
    m_table->setObjectName(QStringLiteral("MT_MemberWindows"));
    m_table->addField({kMemberFlag, FieldKind::String, 1});
    m_table->addField({nameField, FieldKind::String, 128});
    m_table->field(0).setDisplayLabel(QString());
    m_table->field(1).setDisplayLabel(nameLabel);
    m_table->open();
    m_grid->setObjectName(QStringLiteral("DBGridEhMemberWindows"));
    m_grid->setDataSet(m_table);
    m_grid->setCheckBoxColumn(0, CheckBoxValues::oneZero());
    m_grid->setColumnReadOnly(1, true);
    // The change lines pair the rows with the loaded list by position.
    m_grid->setColumnSortable(0, false);
    m_grid->setColumnSortable(1, false);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void SchedulerMemberList::showMembers(const QList<SchedulerMember> &members)
{
    // One reset of the grid for the whole list, not one insertion a row.
    m_table->disableControls();
    m_table->emptyTable();
    for (const SchedulerMember &member : members)
        m_table->appendRow({member.member ? QStringLiteral("1") : QStringLiteral("0"), member.name});
    m_table->first();
    m_table->enableControls();
}

QList<SchedulerMember> SchedulerMemberList::members() const
{
    m_table->checkBrowseMode();
    QList<SchedulerMember> members;
    members.reserve(m_table->recordCount());
    for (int row = 0; row < m_table->recordCount(); ++row)
        members.append({m_table->valueAt(row, 1).toString(), m_table->valueAt(row, 0).toString() == u"1"});
    return members;
}
