#pragma once

#include <QList>
#include <QStringList>

class DataGrid;
class DataSet;
class QAction;
class QTableView;

// Operations windows apply to their data grids (table views over a DataSetModel), so that every
// grid behaves the same.

// Shows the loading caption over the grid at once and disables it.
void StartLoadingEx(QTableView &grid, const QString &ALabel);
// Enables the grid and removes the caption.
void EndLoadingEx(QTableView &grid);
bool IsLoading(const QTableView &grid);

// The data set's 0-based records the user picked in the grid (DataGrid::chosenRecords, the grouped
// tree's while it shows), else the current record, from the last to the first; -1 stands for the
// record being inserted.
QList<int> ChosenRecords(const DataGrid &grid, const DataSet &dataSet);
// The data set's 0-based record shown in the grid's view row `row`; the record being inserted there
// is posted first, so that a dialog over its cells (a picker, the storage dialog) acts on a record.
int PostedRecordOfRow(const QTableView &grid, DataSet &dataSet, int row);
// Asks "Do you really want to delete selected record(s)?" about the chosen rows (ChosenRecords) and
// on Yes deletes them and them only: a record being inserted is cancelled, a pending edit dropped.
// No keeps everything as it was. Returns whether it deleted.
bool DeleteSelectedRecords(DataGrid &grid, DataSet &dataSet);
// Delete and Ctrl+Delete in the grid (not in a cell's editor) trigger `deleteRows`, the action of
// the grid's delete button.
void AddDeleteRowsKeys(DataGrid &grid, QAction &deleteRows);

// Fits every column to the content of at most 300 rows, then widens it by 20 pixels, capped at
// AMaxWidth; the data set's scroll handler stays detached and its controls disabled meanwhile.
void OptimizeAllColsWidthPlus(QTableView &grid, DataSet &dataSet, int AMaxWidth);
// The same for the columns of the named fields, widened by AddWidth. A name without a column is an Error.
void OptimizeColsWidth(QTableView &grid, DataSet &dataSet, const QStringList &FieldNames, int AddWidth, int AMaxWidth);
