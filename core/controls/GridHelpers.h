#pragma once

#include <QStringList>

class DataSet;
class QTableView;

// Operations windows apply to their data grids (table views over a DataSetModel), so that every
// grid behaves the same.

// Shows the loading caption over the grid at once and disables it.
void StartLoadingEx(QTableView &grid, const QString &ALabel);
// Enables the grid and removes the caption.
void EndLoadingEx(QTableView &grid);
bool IsLoading(const QTableView &grid);

// Cancels a pending edit; with a current record asks "Do you really want to delete selected
// record(s)?" and on Yes deletes the selected rows, or the current record when none is selected.
void DeleteSelectedRecords(QTableView &grid, DataSet &dataSet);

// Fits every column to the content of at most 300 rows, then widens it by 20 pixels, capped at
// AMaxWidth; the data set's scroll handler stays detached and its controls disabled meanwhile.
void OptimizeAllColsWidthPlus(QTableView &grid, DataSet &dataSet, int AMaxWidth);
// The same for the columns of the named fields, widened by AddWidth. A name without a column is an Error.
void OptimizeColsWidth(QTableView &grid, DataSet &dataSet, const QStringList &FieldNames, int AddWidth, int AMaxWidth);
