#include "platform/grid/DataGridDelegate.h"

#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

DataGridDelegate::DataGridDelegate(DataGrid &grid)
    : EditButtonDelegate(&grid)
    , m_grid(grid)
{
}

bool DataGridDelegate::editable(const QModelIndex &index) const
{
    return m_grid.editTriggers() != QAbstractItemView::NoEditTriggers && !m_grid.isColumnReadOnly(index.column())
        && (index.flags() & Qt::ItemIsEditable);
}

void DataGridDelegate::store(QAbstractItemModel &model, const QModelIndex &index, const QVariant &value) const
{
    if (model.setData(index, value, Qt::EditRole))
        Q_EMIT m_grid.cellEdited(index);
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!editable(index) || m_grid.cellKinds().checkBox(index.column()))
        return nullptr;
    const std::optional<PickList> list = m_grid.cellKinds().pickList(index.column());
    if (!list)
        return EditButtonDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    // A keyed list stores only its keys; a plain one also takes what is typed.
    box->setEditable(!list->keyed());
    box->addItems(list->items);
    return box;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box) {
        EditButtonDelegate::setEditorData(editor, index);
        return;
    }
    const QString shown = m_grid.cellKinds().shownText(index.column(), index.data(Qt::EditRole).toString());
    if (box->isEditable())
        box->setCurrentText(shown);
    else
        box->setCurrentIndex(box->findText(shown));
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box) {
        const QVariant before = index.data(Qt::EditRole);
        EditButtonDelegate::setModelData(editor, model, index);
        if (index.data(Qt::EditRole) != before)
            Q_EMIT m_grid.cellEdited(index);
        return;
    }
    const std::optional<PickList> list = m_grid.cellKinds().pickList(index.column());
    const QString text = box->currentText();
    const QString stored = list ? list->storedOf(text) : text;
    store(*model, index, stored.isEmpty() ? QVariant() : QVariant(stored));
}

bool DataGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const CheckBoxValues *check = m_grid.cellKinds().checkBox(index.column());
    if (!check || !editable(index))
        return EditButtonDelegate::editorEvent(event, model, option, index);
    const bool clicked = event->type() == QEvent::MouseButtonRelease
                         && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool spaced = event->type() == QEvent::KeyPress
                        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (clicked || spaced) {
        store(*model, index, check->toggled(index.data(Qt::EditRole)));
        return true;
    }
    // The press and double click of a toggle start no editor.
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    EditButtonDelegate::initStyleOption(option, index);
    const GridCellKinds &kinds = m_grid.cellKinds();
    if (const CheckBoxValues *check = kinds.checkBox(index.column())) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = check->isChecked(index.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
        return;
    }
    if (!option->text.isEmpty())
        option->text = kinds.shownText(index.column(), option->text);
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
