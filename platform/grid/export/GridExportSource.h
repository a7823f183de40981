#pragma once

#include "platform/data/FieldKind.h"
#include "platform/data/RowPage.h"

#include <QList>
#include <QString>
#include <QVariant>

class DataGrid;
class DataSet;

// One exported column: the field it reads and how its values are typed.
struct GridExportColumn
{
    int field = -1;
    QString name;  // the field name, as statements and files name the column
    QString title; // what the grid's title says
    FieldKind kind = FieldKind::String;
    int size = 0;
    // The cells hold a stand-in text ("(CLOB)") for a value kept elsewhere: not data to write as values.
    bool placeholder = false;
};

// The rows an exporter writes, one at a time: exporters never hold more than the current row, so a
// source may read rows as it goes (a query being fetched) rather than from a table held whole.
class GridExportSource
{
public:
    virtual ~GridExportSource() = default;

    virtual const QList<GridExportColumn> &columns() const = 0;
    // Moves to the next row (the first on the first call); false when there is none left.
    virtual bool next() = 0;
    // A value of the current row; an invalid QVariant is null.
    virtual QVariant value(int column) const = 0;
    // The same value; sources that keep typed rows hand it out without a QVariant where they can.
    virtual FieldCell cell(int column) const;
    // How many rows there will be, when known (for progress); -1 otherwise.
    virtual qint64 expectedRows() const { return -1; }
};

// Rows of a data set read in place by position.
class DataSetExportRows : public GridExportSource
{
public:
    // `records` are 0-based rows of the data set in the order to write; empty with `all` means every row.
    DataSetExportRows(const DataSet &dataSet, QList<GridExportColumn> columns, QList<int> records, bool all = false);

    // The grid's shown columns in the order it shows them, and every row of its data set.
    static DataSetExportRows allOf(const DataGrid &grid);
    // The rows and shown columns that hold a selected cell (a row, column or block selection).
    static DataSetExportRows selectionOf(const DataGrid &grid);
    // Whether the grid has any selected cell.
    static bool hasSelection(const DataGrid &grid);

    const QList<GridExportColumn> &columns() const override { return m_columns; }
    QList<GridExportColumn> &mutableColumns() { return m_columns; }
    // Adds a column unless its field is written already.
    void addColumn(const GridExportColumn &column);
    bool next() override;
    QVariant value(int column) const override;
    qint64 expectedRows() const override;

private:
    const DataSet &m_dataSet;
    QList<GridExportColumn> m_columns;
    QList<int> m_records;
    bool m_all;
    int m_position = -1;
    int m_record = -1;
};

class RecordView;

// The lines of a row view: each shown line's caption and its value as the view shows it.
class RecordViewExportRows : public GridExportSource
{
public:
    explicit RecordViewExportRows(const RecordView &view);

    const QList<GridExportColumn> &columns() const override { return m_columns; }
    bool next() override;
    QVariant value(int column) const override;
    qint64 expectedRows() const override { return m_lines.size(); }

private:
    const RecordView &m_view;
    QList<GridExportColumn> m_columns;
    QList<int> m_lines;
    int m_position = -1;
};

// A column description of a data set's field, titled by its display label.
GridExportColumn exportColumnOf(const DataSet &dataSet, int field);
