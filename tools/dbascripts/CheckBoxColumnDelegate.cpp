/*
 * Paints a cell's edit-role value as a check mark and writes its inverse straight back to the
 * model, without an editor widget.
 */
#include "tools/dbascripts/CheckBoxColumnDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

void CheckBoxColumnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = index.data(Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
    // The base call may have filled in the value's text, which would be drawn beside the box.
    option->text.clear();
}

bool CheckBoxColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                         const QModelIndex &index)
{
    const bool toggles =
        (event->type() == QEvent::MouseButtonRelease
         && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
    if (!toggles || !(model->flags(index) & Qt::ItemIsEditable))
        return false;
    // An empty value reads as false, so its first toggle stores true.
    return model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
}
