#include "plsql/testwindow/EllipsisDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>

QRect EllipsisDelegate::ellipsisRect(const QRect &cell)
{
    const int width = std::min(cell.height(), 20);
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

void EllipsisDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem text = option;
    text.rect.setRight(ellipsisRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = ellipsisRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget *view = option.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, view);
}

void EllipsisDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QRect rect = option.rect;
    rect.setRight(ellipsisRect(option.rect).left() - 1);
    editor->setGeometry(rect);
}

bool EllipsisDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                       || event->type() == QEvent::MouseButtonDblClick;
    if (!mouse || !ellipsisRect(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease)
        Q_EMIT ellipsisClicked(index);
    return true;
}

const QStringList &WatchFormatDelegate::formats()
{
    static const QStringList list{QString(),
                                  QStringLiteral("dd.mm.yyyy"),
                                  QStringLiteral("dd.mm.yyyy_hh24:mi"),
                                  QStringLiteral("dd.mm.yyyy_hh24:mi:ss"),
                                  QStringLiteral("yyyy-mm-dd"),
                                  QStringLiteral("yyyy-mm-dd_hh24:mi"),
                                  QStringLiteral("yyyy-mm-dd_hh24:mi:ss"),
                                  QStringLiteral("mm/dd/yyyy"),
                                  QStringLiteral("mm/dd/yyyy_hh24:mi"),
                                  QStringLiteral("mm/dd/yyyy_hh24:mi:ss")};
    return list;
}

QWidget *WatchFormatDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(formats());
    // A mask picked from the list is posted at once.
    auto *self = const_cast<WatchFormatDelegate *>(this);
    connect(box, &QComboBox::activated, box, [self, box] {
        Q_EMIT self->commitData(box);
        Q_EMIT self->closeEditor(box);
    });
    return box;
}

void WatchFormatDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void WatchFormatDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText();
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}
