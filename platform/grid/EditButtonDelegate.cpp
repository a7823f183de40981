#include "platform/grid/EditButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

QRect EditButtonDelegate::editButtonRect(const QRect &cell)
{
    const int width = std::min(16, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void EditButtonDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (const QBrush brush = background(index); brush.style() != Qt::NoBrush)
        option->backgroundBrush = brush;
    if (hasEditButton(index))
        option->rect.setRight(editButtonRect(option->rect).left() - 1);
}

void EditButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!hasEditButton(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (const QBrush brush = background(index); brush.style() != Qt::NoBrush)
        painter->fillRect(option.rect, brush);
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = editButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool EditButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && hasEditButton(index)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && editButtonRect(option.rect).contains(mouse->position().toPoint())) {
            editButtonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
