#pragma once

#include <QStyledItemDelegate>

// A cell whose text has an ellipsis button always shown at its right edge; the button asks for a
// richer editor of the value. The cell's own editor leaves the button free.
class EllipsisDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect ellipsisRect(const QRect &cell);

Q_SIGNALS:
    void ellipsisClicked(const QModelIndex &index);
};

// The watch list's Format column: a pick list of date masks that also takes any typed mask.
class WatchFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static const QStringList &formats();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
