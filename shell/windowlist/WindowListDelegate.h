#pragma once

#include <QStyledItemDelegate>

// Paints a window-list entry as a bevelled bar in the window's colour, with the state indicator
// at its left and the caption beside it; the active entry is sunk, the others raised.
class WindowListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kEntryHeight = 22;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The indicator shows its own hint; the rest of the entry the window's caption.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static QRect indicatorRect(const QRect &entry);
};
