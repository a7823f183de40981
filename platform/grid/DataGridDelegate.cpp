#include "platform/grid/DataGridDelegate.h"

#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

DataGridDelegate::DataGridDelegate(DataGrid &grid)
    : QStyledItemDelegate(&grid)
    , m_grid(grid)
{
}

QRect DataGridDelegate::editButtonRect(const QRect &cell)
{
    const int width = std::min(16, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = m_grid.rowColor(index.row());
    if (m_grid.hasEditButton(index.column()))
        option->rect.setRight(editButtonRect(option->rect).left() - 1);
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_grid.hasEditButton(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, m_grid.rowColor(index.row()));
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = editButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool DataGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && m_grid.hasEditButton(index.column())) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && editButtonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT m_grid.editButtonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
