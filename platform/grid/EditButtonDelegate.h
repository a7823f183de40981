#pragma once

#include <QStyledItemDelegate>

// Paints the "..." edit button at the right of the cells that have one and reports a click on it;
// the view decides which cells have one and what a click does.
class EditButtonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect editButtonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

    virtual bool hasEditButton(const QModelIndex &index) const = 0;
    virtual void editButtonClicked(const QModelIndex &index) = 0;
    // The cell's background; none (the view's own) unless a view paints rows itself.
    virtual QBrush background(const QModelIndex & /*index*/) const { return {}; }
};
