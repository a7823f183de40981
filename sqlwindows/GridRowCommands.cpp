/*
 * Carries out deletion and row copying for a grid and its table, and decides from a field's kind
 * and size how it is edited. The grid supplies only the selection and the column layout, while
 * deletions and values go through the table's current record. Grid columns and table fields share
 * the same numbering.
 */
#include "sqlwindows/GridRowCommands.h"

#include "core/messages/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/data/DataSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

void DeleteSelectedRows(DataGrid &grid, DataSet &table, bool gridShown)
{
    QList<int> rows = gridShown ? grid.selectedRecords() : QList<int>{};
    // With fewer than two rows picked, the selection is ignored and the table's current record
    // goes, even if the one picked row is another.
    if (rows.size() < 2) {
        table.deleteRecord();
        return;
    }
    // From the last to the first, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : std::as_const(rows)) {
        // Grid rows count from 0 and record numbers from 1.
        table.setRecNo(row + 1);
        table.deleteRecord();
    }
    grid.clearSelection();
}

FieldValues CopyRowValues(const DataGrid &grid, const DataSet &table)
{
    const QItemSelectionModel &selection = *grid.selectionModel();
    // The grouped tree picks whole rows only.
    const bool grouped = grid.showsGrouped();
    if (grouped ? grid.selectedRecords().size() > 1 : selection.selectedRows().size() > 1)
        ShowError(QStringLiteral("Please select only 1 row"));
    // The grouped tree leaves this list empty, so it takes the branch with every shown column.
    const QModelIndexList cells = grouped ? QModelIndexList{} : selection.selectedIndexes();
    if (!grouped && !selection.selectedColumns().isEmpty())
        return {}; // whole columns, or everything: nothing to take
    QList<int> columns;
    // Once a complete row is selected, the cells no longer limit the columns.
    if (!cells.isEmpty() && selection.selectedRows().isEmpty()) {
        // A rectangle of cells: the columns from its left to its right edge, as shown.
        const QHeaderView &titles = *grid.horizontalHeader();
        int left = titles.count();
        int right = -1;
        for (const QModelIndex &cell : cells) {
            // Edges are measured in displayed order, since the user may have moved columns. Cells
            // at positions 2 and 4 also take in position 3, selected or not.
            left = std::min(left, titles.visualIndex(cell.column()));
            right = std::max(right, titles.visualIndex(cell.column()));
        }
        for (int visual = left; visual <= right; ++visual)
            columns.append(titles.logicalIndex(visual));
    } else {
        // Here the values follow the field order of the table, not the displayed order.
        for (int field = 0; field < table.fieldCount(); ++field)
            if (!grid.isColumnHidden(field))
                columns.append(field);
    }
    FieldValues values;
    for (const int field : std::as_const(columns))
        values.append({table.field(field).name(), table.value(field)});
    return values;
}

bool FieldWantsEditButton(const Field &field)
{
    // Text gets the button from a declared size of 20 on: a String of 19 is edited in the cell,
    // one of 20 in the editor. Long and binary kinds get it whatever their size.
    switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::Guid:
    case FieldKind::FixedWideChar: return field.size() >= 20;
    case FieldKind::VarBytes:
    case FieldKind::Blob:
    case FieldKind::Memo:
    case FieldKind::Graphic:
    case FieldKind::OraBlob:
    case FieldKind::OraClob:
    case FieldKind::WideMemo: return true;
    default: return false;
    }
}

bool FieldOpensOnSecondClick(const Field &field)
{
    // Size plays no part here, so a String of 10 has no button but still opens on the second
    // click.
    switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::FixedChar:
    case FieldKind::FixedWideChar:
    case FieldKind::WideMemo: return true;
    default: return false;
    }
}

