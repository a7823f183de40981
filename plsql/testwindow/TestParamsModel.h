#pragma once

#include "plsql/testwindow/TestParams.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The parameter grid's view of a test window's rows: Variable, Type (a name from the type list) and
// Value; a value the last run changed shows yellow once the window has run successfully.
class TestParamsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { VariableColumn, TypeColumn, InOutColumn, ValueColumn, ColumnCount };

    explicit TestParamsModel(TestParams &params, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The rows changed behind the model (a scan, a load, a run's write-back).
    void rowsReplaced();
    void setResultHighlight(bool on);
    bool resultHighlight() const { return m_resultHighlight; }
    void insertRow(int row);
    void removeRow(int row);

private:
    TestParams &m_params;
    bool m_resultHighlight = false;
};

// The Type column's editor: a drop-down of the type names.
class TestParamTypeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
