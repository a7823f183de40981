#include "platform/grid/export/GridExportSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <set>

namespace {

QList<int> shownColumns(const DataGrid &grid)
{
    QList<int> columns;
    const QHeaderView &header = *grid.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual)
        if (const int column = header.logicalIndex(visual); !header.isSectionHidden(column))
            columns.append(column);
    return columns;
}

QList<GridExportColumn> describe(const DataSet &dataSet, const QList<int> &fields)
{
    QList<GridExportColumn> columns;
    for (const int field : fields)
        columns.append(exportColumnOf(dataSet, field));
    return columns;
}

} // namespace

FieldCell GridExportSource::cell(int column) const
{
    FieldCell cell;
    cell.variant = value(column);
    return cell;
}

GridExportColumn exportColumnOf(const DataSet &dataSet, int field)
{
    const Field &source = dataSet.field(field);
    return {field, source.name(), source.displayLabel(), source.kind(), source.size()};
}

DataSetExportRows::DataSetExportRows(const DataSet &dataSet, QList<GridExportColumn> columns, QList<int> records, bool all)
    : m_dataSet(dataSet)
    , m_columns(std::move(columns))
    , m_records(std::move(records))
    , m_all(all)
{
}

DataSetExportRows DataSetExportRows::allOf(const DataGrid &grid)
{
    const DataSet &dataSet = *grid.dataSet();
    return DataSetExportRows(dataSet, describe(dataSet, shownColumns(grid)), {}, true);
}

bool DataSetExportRows::hasSelection(const DataGrid &grid)
{
    return grid.selectionModel() && grid.selectionModel()->hasSelection();
}

DataSetExportRows DataSetExportRows::selectionOf(const DataGrid &grid)
{
    std::set<int> rows;
    std::set<int> selectedColumns;
    for (const QModelIndex &index : grid.selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
        selectedColumns.insert(index.column());
    }
    QList<int> fields;
    for (const int column : shownColumns(grid))
        if (selectedColumns.count(column))
            fields.append(column);
    QList<int> records;
    for (const int row : rows)
        if (const int record = grid.dataModel().recordOfRow(row); record >= 0)
            records.append(record);
    const DataSet &dataSet = *grid.dataSet();
    return DataSetExportRows(dataSet, describe(dataSet, fields), records);
}

void DataSetExportRows::addColumn(const GridExportColumn &column)
{
    for (const GridExportColumn &present : std::as_const(m_columns))
        if (present.field == column.field)
            return;
    m_columns.append(column);
}

bool DataSetExportRows::next()
{
    ++m_position;
    if (m_all) {
        m_record = m_position;
        return m_position < m_dataSet.recordCount();
    }
    if (m_position >= m_records.size())
        return false;
    m_record = m_records.at(m_position);
    return true;
}

QVariant DataSetExportRows::value(int column) const
{
    return m_dataSet.valueAt(m_record, m_columns.at(column).field);
}

qint64 DataSetExportRows::expectedRows() const
{
    return m_all ? m_dataSet.recordCount() : m_records.size();
}

RecordViewExportRows::RecordViewExportRows(const RecordView &view)
    : m_view(view)
{
    for (const char *name : {"Field", "Value"})
        m_columns.append({-1, QString::fromLatin1(name), QString::fromLatin1(name), FieldKind::String, 0, false});
    const QTableView &lines = view.table();
    for (int line = 0; line < lines.model()->rowCount(); ++line)
        if (!lines.isRowHidden(line))
            m_lines.append(line);
}

bool RecordViewExportRows::next()
{
    return ++m_position < m_lines.size();
}

QVariant RecordViewExportRows::value(int column) const
{
    const QAbstractItemModel &model = *m_view.table().model();
    const int line = m_lines.at(m_position);
    return column == 0 ? model.headerData(line, Qt::Vertical) : model.data(model.index(line, 0));
}
