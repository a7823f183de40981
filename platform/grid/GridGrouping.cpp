/*
 * Shows a grid's rows as a tree grouped by chosen fields, with the data set and the tree kept on
 * one current record. Each change of levels or of the switch ends in apply, which resolves field
 * names to columns, attaches or detaches the proxy's source, mirrors the grid's hidden columns and
 * selection mode, and emits changed. When the proxy resets, the record is noted before and picked
 * again after. Picks pass through two mappings, from tree to grid row and from grid row to record,
 * and data set record numbers start at 1 while the rest count from 0.
 */
#include "platform/grid/GridGrouping.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GroupedRowsDelegate.h"
#include "platform/grid/GroupingProxyModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

GridGrouping::GridGrouping(DataGrid &grid, QWidget *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_groups(new GroupingProxyModel(this))
    , m_panel(new QLabel(parent))
    , m_tree(new QTreeView(parent))
{
    m_panel->setObjectName(QStringLiteral("GroupPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setContentsMargins(6, 3, 6, 3);
    m_panel->hide();
    m_tree->setObjectName(QStringLiteral("GroupedRows"));
    // The model goes in before the connections below: this creates the selection model that
    // followCurrent listens to, and the tree's own reset handling then runs before the handler
    // that expands and picks, which it would otherwise undo.
    m_tree->setModel(m_groups);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setItemDelegate(new GroupedRowsDelegate(grid, *m_groups, m_tree));
    m_tree->hide();
    // Group captions span the row; every group shows its rows; the record picked stays picked.
    connect(m_groups, &QAbstractItemModel::modelAboutToBeReset, this, &GridGrouping::keepCurrentRecord);
    connect(m_groups, &QAbstractItemModel::modelReset, m_tree, [this] {
        for (int group = 0; group < m_groups->rowCount(); ++group)
            m_tree->setFirstColumnSpanned(group, {}, true);
        m_tree->expandAll();
        if (m_keptRecord >= 0)
            setCurrentGridRow(m_grid.dataModel().rowOfRecord(m_keptRecord));
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GridGrouping::followCurrent);
    // The grouped rows offer the grid's cell menu.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_grid.contextMenuPolicy() == Qt::CustomContextMenu)
            Q_EMIT m_grid.cellMenuRequested(m_tree->columnAt(pos.x()), m_tree->viewport()->mapToGlobal(pos));
    });
    // The titles of the tree offer the grid's title menu.
    m_tree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Q_EMIT m_grid.titleMenuRequested(m_tree->header()->logicalIndexAt(pos), m_tree->header()->mapToGlobal(pos));
    });
    // Levels are kept by field name: a refresh keeps them, a result without such a field drops them.
    connect(&grid.dataModel(), &QAbstractItemModel::modelReset, this, [this] {
        // Levels are pruned only when there are fields to check against; an empty field list
        // leaves them for a later result.
        if (const DataSet *data = m_grid.dataSet(); data && data->fieldCount() > 0)
            m_levels.removeIf([data](const QString &name) { return !data->findField(name); });
        apply();
    });
    grid.setGrouping(this);
    apply();
}

void GridGrouping::keepCurrentRecord()
{
    const DataSet *data = m_grid.dataSet();
    // recNo counts from 1, so 5 is kept as 4; without an active data set, -1 marks nothing to
    // restore.
    m_keptRecord = data && data->isActive() ? data->recNo() - 1 : -1;
}

// The record picked among the groups is the grid's current record.
void GridGrouping::followCurrent(const QModelIndex &current)
{
    // A group row has no source row, so row and record are -1 and the data set stays where it is,
    // though listeners still receive -1 while grouped.
    const int row = m_groups->mapToSource(current).row();
    const int record = row >= 0 ? m_grid.dataModel().recordOfRow(row) : -1;
    // Record 4 here is number 5 there; the comparison avoids moving the data set to the record it
    // is already on, as when a rebuild restores the pick.
    if (DataSet *data = m_grid.dataSet(); data && record >= 0 && record + 1 != data->recNo())
        data->setRecNo(record + 1);
    if (isGrouped())
        Q_EMIT m_grid.currentRecordChanged(record);
}

int GridGrouping::currentGridRow() const
{
    return m_groups->mapToSource(m_tree->currentIndex()).row();
}

QList<int> GridGrouping::selectedGridRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_tree->selectionModel()->selectedRows())
        if (const QModelIndex row = m_groups->mapToSource(index); row.isValid())
            rows.append(row.row());
    return rows;
}

void GridGrouping::setCurrentGridRow(int row)
{
    const QModelIndex index = m_groups->mapFromSource(m_grid.dataModel().index(row, 0));
    // A row the tree does not hold leaves the current one untouched.
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void GridGrouping::addLevel(int column)
{
    const DataSet *data = m_grid.dataSet();
    // A bad column or one that is already a level adds nothing, yet grouping still switches on.
    if (data && column >= 0 && column < data->fieldCount() && !m_levels.contains(data->field(column).name()))
        m_levels.append(data->field(column).name());
    m_on = true;
    apply();
}

void GridGrouping::resetLevels()
{
    m_levels.clear();
    apply();
}

void GridGrouping::setGroupingOn(bool on)
{
    m_on = on;
    apply();
}

void GridGrouping::apply()
{
    const DataSet *data = m_grid.dataSet();
    QStringList captions;
    QList<int> columns;
    for (const QString &name : std::as_const(m_levels)) {
        // A level without a matching field is passed over here but not removed, so it counts again
        // once the field returns.
        if (const Field *field = data ? data->findField(name) : nullptr) {
            columns.append(field->index());
            captions.append(m_grid.model()->headerData(field->index(), Qt::Horizontal).toString());
        }
    }
    m_panel->setText(captions.isEmpty() ? QStringLiteral("Group by: choose \"Group by this column\" on a column title")
                                        : QStringLiteral("Group by: ") + captions.join(QStringLiteral(", ")));
    // Ungrouped, the tree stays off the rows: it would rebuild itself on every change of a large table.
    QAbstractItemModel *source = m_on && !columns.isEmpty() ? &m_grid.dataModel() : nullptr;
    if (m_groups->sourceModel() != source)
        m_groups->setSourceModel(source);
    m_groups->setGroupColumns(m_on ? columns : QList<int>{});
    // Runs after the source is settled, since the column count is the proxy's.
    for (int column = 0; column < m_groups->columnCount(); ++column)
        m_tree->setColumnHidden(column, m_grid.isColumnHidden(column));
    m_tree->setSelectionMode(m_grid.selectionMode());
    Q_EMIT changed();
}
