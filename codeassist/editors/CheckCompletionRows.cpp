/*
 * Fills a completion list with a table's columns and then the SQL functions. The column table
 * belongs to the caller, so its filter and current row are put back after the read.
 */
#include "codeassist/editors/CheckCompletionRows.h"

#include "codeassist/completion/PopupData.h"
#include "platform/data/MemTable.h"

namespace {

// The index of the first of the fields the table has; -1 when it has none of them.
int fieldIndexOf(const DataSet &table, std::initializer_list<const char *> names)
{
    // The order of the names is the preference: a table with both COLUMN_NAME and NAME gives
    // COLUMN_NAME.
    for (const char *name : names) {
        if (const Field *field = table.findField(QString::fromLatin1(name)))
            return field->index();
    }
    return -1;
}

QString textAt(const DataSet &table, int row, int field)
{
    // A missing field becomes an empty cell, so a column without comments still gets its row.
    return field < 0 ? QString() : table.valueAt(row, field).toString();
}

void appendColumns(MemTable &rows, DataSet &columns)
{
    const RecordFilter filter = columns.filter();
    const int current = columns.recNo();
    // Without this, recordCount would cover only the filtered rows.
    columns.setFilter({});
    const int name = fieldIndexOf(columns, {"COLUMN_NAME", "NAME"});
    const int type = fieldIndexOf(columns, {"TYPE"});
    const int comment = fieldIndexOf(columns, {"COMMENTS", "COMMENT"});
    for (int row = 0; row < columns.recordCount(); ++row)
        AppendPopupRow(rows, textAt(columns, row, name).toLower(), textAt(columns, row, type).toLower(),
                       textAt(columns, row, comment));
    columns.setFilter(filter);
    // Set after the filter is back, because the number was taken with that filter on.
    if (current > 0)
        columns.setRecNo(current);
}

} // namespace

void LoadCheckCompletionRows(MemTable &rows, DataSet *columns, DataSet *sqlFunctions)
{
    rows.emptyTable();
    if (columns)
        appendColumns(rows, *columns);
    if (sqlFunctions)
        rows.loadFromDataSet(*sqlFunctions);
}
