#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class DataGrid;
class DataSet;
class Field;

using FieldValues = QList<std::pair<QString, QVariant>>;

// The row commands a grid over an editable table shares with every window that shows one.

// Deletes the current row, or, with two or more rows picked in the grid (and `gridShown`; whole
// rows or cells, in the grouped tree while it shows), those rows from the last to the first; the
// selection is cleared then. No question is asked.
void DeleteSelectedRows(DataGrid &grid, DataSet &table, bool gridShown);

// The values Copy Row takes from the current row, with their field names: the columns of a
// rectangle selection from its left to its right edge, else every shown column. More than one
// selected row stops with "Please select only 1 row"; selected whole columns take nothing.
FieldValues CopyRowValues(const DataGrid &grid, const DataSet &table);

// Fields a user edits in the field editor rather than in the cell (they get an edit button).
bool FieldWantsEditButton(const Field &field);
// Fields that a second click opens in the field editor even without an edit button.
bool FieldOpensOnSecondClick(const Field &field);
