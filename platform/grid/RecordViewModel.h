#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "platform/data/DataSet.h"

// The current record of a data set as a list: one row per visible field (the field's label is the
// row's title), one value column. Memo text is shown whole; a binary value that holds a picture is
// shown as that picture. It follows the data set's current record and its changes.
class RecordViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordViewModel(QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    // The data set's field shown in `row`.
    int fieldOfRow(int row) const { return m_fields.value(row, -1); }
    // The lines in the order of their captions, or of the fields.
    void setSortByCaption(bool on);
    bool isSortedByCaption() const { return m_sortByCaption; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reset();
    void recordChanged();

    QPointer<DataSet> m_dataSet;
    QList<int> m_fields;
    bool m_sortByCaption = false;
};
