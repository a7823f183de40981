#pragma once

#include <QModelIndexList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// Selected cells as text for the clipboard: one line per row that has a selected cell, cells
// separated by tabs in column order; unselected cells inside the block are empty. A cell holding a
// tab, line break or quote is quoted with its quotes doubled, so spreadsheets read it as one cell.
QString GridSelectionText(const QAbstractItemModel &model, const QModelIndexList &cells);

// Clipboard text back into lines of cells: the form GridSelectionText writes (and spreadsheets
// copy), quoted cells included; a final line break ends the last line rather than adding one.
QList<QStringList> GridCellsOfText(const QString &text);

// The aggregate shown for a selection of more than one cell: "Sum = x" when every selected value
// that is not null is a number, else "Count = n" (cells holding a value). Empty for one cell or none.
QString GridSelectionAggregate(const QAbstractItemModel &model, const QModelIndexList &cells);
