#include "sqlwindows/binds/BindGridDelegates.h"

#include "sqlwindows/binds/BindValueText.h"

#include <QComboBox>

QString BindDataTypeDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return bindDataTypeName(value.toInt());
}

QWidget *BindDataTypeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QComboBox(parent);
    for (int dataType = 0; dataType < kBindDataTypeCount; ++dataType)
        editor->addItem(bindDataTypeName(dataType));
    return editor;
}

void BindDataTypeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void BindDataTypeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentIndex());
}

PickListDelegate::PickListDelegate(PickList pickList, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pickList(std::move(pickList))
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QComboBox(parent);
    editor->setEditable(true);
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->addItems(m_pickList(index.row()));
    return editor;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText());
}
