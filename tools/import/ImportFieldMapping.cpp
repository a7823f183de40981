/*
 * Keeps the field mapping of the import in a memory table that a grid can edit, and converts it to
 * plain rows for the rest of the import. defineImportFields must run first, since the other
 * functions find the columns by the names it sets up. Source names are then appended, and
 * mapAutomatically fills in destinations and types by comparing them with the table's columns.
 */
#include "tools/import/ImportFieldMapping.h"

#include "platform/data/MemTable.h"

namespace {

const QString sourceName = QStringLiteral("FieldNameSource");
const QString destinationName = QStringLiteral("FieldNameDestination");
const QString lengthName = QStringLiteral("Length");
const QString functionName = QStringLiteral("Function");
const QString dataTypeName = QStringLiteral("DataType");

} // namespace

void defineImportFields(MemTable &fields)
{
    // The structure is rebuilt while the table is closed, and it is opened again only when all
    // fields exist.
    fields.close();
    fields.clearFields();
    fields.addField({sourceName, FieldKind::String, 1000});
    fields.addField({destinationName, FieldKind::String, 1000});
    fields.addField({lengthName, FieldKind::Integer});
    fields.addField({functionName, FieldKind::String, 1000});
    fields.addField({dataTypeName, FieldKind::String, 30});
    // Index 4 is the DataType field added last above; a field inserted before it would shift the
    // index and hide the wrong column.
    fields.field(4).setVisible(false);
    fields.open();
}

QList<ImportFieldRow> importFieldRows(const DataSet &fields)
{
    QList<ImportFieldRow> rows;
    // A mapping that was never opened counts as having no rows.
    if (!fields.isActive())
        return rows;
    const int source = fields.fieldByName(sourceName).index();
    const int destination = fields.fieldByName(destinationName).index();
    const int length = fields.fieldByName(lengthName).index();
    const int function = fields.fieldByName(functionName).index();
    const int dataType = fields.fieldByName(dataTypeName).index();
    for (int row = 0; row < fields.recordCount(); ++row) {
        // Destination and function are trimmed, so a cell of blanks counts as empty, and an unset
        // length reads as 0. The order here is that of ImportFieldRow, not of the table.
        rows.append({fields.valueAt(row, source).toString(), fields.valueAt(row, destination).toString().trimmed(),
                     fields.valueAt(row, function).toString().trimmed(), fields.valueAt(row, dataType).toString(),
                     fields.valueAt(row, length).toInt()});
    }
    return rows;
}

void appendImportFields(MemTable &fields, const QStringList &sourceNames)
{
    const int source = fields.fieldByName(sourceName).index();
    // The grid follows once at the end: a row at a time, each added row moves every row header below it.
    const ControlsDisabled quiet(fields);
    for (const QString &name : sourceNames) {
        fields.append();
        fields.setValue(source, name);
        fields.post();
    }
}

QList<int> fixedWidthsOf(const DataSet &fields)
{
    QList<int> widths;
    for (const ImportFieldRow &row : importFieldRows(fields)) {
        // Rows without a width leave no gap: lengths 5, 0, 3 give the list 5, 3.
        if (row.length > 0)
            widths << row.length;
    }
    return widths;
}

QStringList mapAutomatically(MemTable &fields, const QList<DestinationColumn> &columns)
{
    const int source = fields.fieldByName(sourceName).index();
    const int destination = fields.fieldByName(destinationName).index();
    const int dataType = fields.fieldByName(dataTypeName).index();
    QStringList names;
    // Settles an edit still open in the grid before the loop reads rows and moves the cursor.
    fields.checkBrowseMode();
    const int current = fields.recNo();
    for (const DestinationColumn &column : columns) {
        names << column.name;
        for (int row = 0; row < fields.recordCount(); ++row) {
            // The search goes on after a match, so several rows with the same source name are all
            // mapped.
            if (fields.valueAt(row, source).toString().compare(column.name, Qt::CaseInsensitive) != 0)
                continue;
            // Record numbers start at 1, while valueAt counts rows from 0.
            fields.setRecNo(row + 1);
            fields.edit();
            fields.setValue(destination, column.name);
            fields.setValue(dataType, column.dataType);
            fields.post();
        }
    }
    // The cursor goes back to the user's row; with no current row there is nothing to restore.
    if (current > 0)
        fields.setRecNo(current);
    names.sort();
    return names;
}
