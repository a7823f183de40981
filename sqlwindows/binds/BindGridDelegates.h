#pragma once

#include <QStyledItemDelegate>
#include <functional>

// The "Data type" column: shows the type's name for its number and edits it in a drop-down list.
class BindDataTypeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// A Value column: a text typed freely or picked from the values given before for the row's name.
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using PickList = std::function<QStringList(int row)>;

    PickListDelegate(PickList pickList, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    PickList m_pickList;
};
