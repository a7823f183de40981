#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <algorithm>

#include "platform/data/DataSet.h"

// A titled group of a row view's lines: the fields (by name) shown under the title, in order.
struct RecordViewCategory
{
    QString caption;
    QStringList fields;
};

// The current record of a data set as a list: one row per visible field (the field's label is the
// row's title), one value column. Memo text is shown whole; a binary value that holds a picture is
// shown as that picture. It follows the data set's current record and its changes. With categories,
// each category's title is a line of its own (with no field) above the lines of its fields, and only
// those fields are shown. An editable model writes a value by editing, setting and posting the record.
class RecordViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordViewModel(QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    // The data set's field shown in `row`; -1 for a category's title line.
    int fieldOfRow(int row) const { return std::max(m_fields.value(row, -1), -1); }
    // The line of a field; -1 when it is not shown.
    int rowOfField(int field) const { return int(m_fields.indexOf(field)); }
    bool isCategoryRow(int row) const { return row >= 0 && row < m_fields.size() && m_fields.at(row) < 0; }
    void setCategories(const QList<RecordViewCategory> &categories);
    const QList<RecordViewCategory> &categories() const { return m_categories; }
    // The category whose title is `row`; -1 for a field's line.
    int categoryOfRow(int row) const;
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // The lines in the order of their captions, or of the fields.
    void setSortByCaption(bool on);
    bool isSortedByCaption() const { return m_sortByCaption; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void reset();
    void recordChanged();

    QPointer<DataSet> m_dataSet;
    QList<int> m_fields; // per line: a field, or -1 - n for the title of category n
    QList<RecordViewCategory> m_categories;
    bool m_sortByCaption = false;
    bool m_editable = false;
};
