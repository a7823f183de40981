#include "platform/grid/DataGridDelegate.h"

#include "platform/data/DataSetModel.h"
#include "platform/grid/CellKindEditing.h"
#include "platform/grid/DataGrid.h"

#include <QComboBox>

DataGridDelegate::DataGridDelegate(DataGrid &grid)
    : EditButtonDelegate(&grid)
    , m_grid(grid)
{
}

void DataGridDelegate::store(QAbstractItemModel &model, const QModelIndex &index, const QVariant &value) const
{
    if (model.setData(index, value, Qt::EditRole))
        Q_EMIT m_grid.cellEdited(index);
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!m_grid.opensCellEditor(index))
        return nullptr;
    if (QComboBox *box = CellKindEditing::createListEditor(m_grid.cellKinds(), index.column(), parent))
        return box;
    return EditButtonDelegate::createEditor(parent, option, index);
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor))
        CellKindEditing::setListEditorData(m_grid.cellKinds(), index.column(), *box, index.data(Qt::EditRole));
    else
        EditButtonDelegate::setEditorData(editor, index);
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        store(*model, index, CellKindEditing::listEditorValue(m_grid.cellKinds(), index.column(), *box));
        return;
    }
    const QVariant before = index.data(Qt::EditRole);
    EditButtonDelegate::setModelData(editor, model, index);
    if (index.data(Qt::EditRole) != before)
        Q_EMIT m_grid.cellEdited(index);
}

bool DataGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const CheckBoxValues *check = m_grid.cellKinds().checkBox(index.column());
    if (!check || !m_grid.isCellEditable(index))
        return EditButtonDelegate::editorEvent(event, model, option, index);
    // A row-selecting grid takes a click on a cell not yet current as choosing that row: the press
    // goes on to the view, and only a click on the current cell ticks.
    const bool choosesRows = m_grid.selectionBehavior() == QAbstractItemView::SelectRows;
    switch (CellKindEditing::checkBoxEvent(*event)) {
    case CellKindEditing::CheckBoxEvent::Toggle:
        if (choosesRows && event->type() == QEvent::MouseButtonRelease && !m_grid.pressedOnCurrentCell())
            return true;
        store(*model, index, check->toggled(index.data(Qt::EditRole)));
        return true;
    case CellKindEditing::CheckBoxEvent::Swallowed: return !(choosesRows && event->type() == QEvent::MouseButtonPress);
    case CellKindEditing::CheckBoxEvent::NotOwn: return false;
    }
    return false;
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    EditButtonDelegate::initStyleOption(option, index);
    CellKindEditing::styleCell(m_grid.cellKinds(), index.column(), *option, index.data(Qt::EditRole));
}

bool DataGridDelegate::hasEditButton(const QModelIndex &index) const
{
    return m_grid.hasEditButton(index.column());
}

void DataGridDelegate::editButtonClicked(const QModelIndex &index)
{
    Q_EMIT m_grid.editButtonClicked(index);
}

QBrush DataGridDelegate::background(const QModelIndex &index) const
{
    const int record = m_grid.dataModel().recordOfRow(index.row());
    if (const QBrush own = m_grid.cellKinds().background(record, index.column()); own.style() != Qt::NoBrush)
        return own;
    return m_grid.rowColor(index.row());
}
