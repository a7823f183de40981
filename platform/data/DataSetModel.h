#pragma once

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

// A table model over a data set for Qt views: one row per record in the data set's order, one
// column per field. Editing a cell makes its record current and puts the data set in edit state;
// the edit is posted by the data set (on post or when the current record moves).
// Rows the data set can still fetch are fetched when a view asks for more. While the data set
// inserts a record, that record shows as an extra row where it will stand once posted.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }

    // Rows read per fetch when a view scrolls past the last fetched row.
    void setFetchSize(int rows) { m_fetchSize = rows; }
    // Whether a view may start dragging rows; the view that takes the drop moves them itself.
    void setRowsDraggable(bool draggable) { m_rowsDraggable = draggable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The view row of the record being inserted, or -1.
    int newRecordRow() const { return m_newRow; }
    // The data set's 0-based row shown in view row `row`; -1 for the record being inserted.
    int recordOfRow(int row) const;
    int rowOfRecord(int record) const { return m_newRow >= 0 && record >= m_newRow ? record + 1 : record; }

Q_SIGNALS:
    // The record being inserted appeared in view row `row`.
    void newRecordShown(int row);

private:
    void reset();
    void followState(DataSetState state);

    QPointer<DataSet> m_dataSet;
    int m_rows = 0; // the row count the views were told of
    int m_columns = 0;
    int m_newRow = -1;
    int m_fetchSize = 25;
    bool m_rowsDraggable = false;
    // Views may ask for more rows from inside a change notification; that waits for the next ask.
    bool m_changing = false;
};
