#pragma once

#include "objects/find/FoundRows.h"

class MemTable;

// The result table of the search window: its fields, in the grid's column order, and the rows of a
// search as they arrive.
namespace FoundRowsTable {

enum Field { Img, Cnt, Type, Owner, Name, Parent, Compiled, FullName, Lines, Src };

// Gives an empty table the result fields; FullName, Lines and Src are not shown.
void defineFields(MemTable &table);

// Appends the batch's new rows and updates the hit lines of the rows it changed. The table must show
// its rows in the order they were added (no sort, no filter), as it does during a search.
void applyBatch(MemTable &table, const FoundRows::Batch &batch);

// The row at a 0-based position of the table's view.
FoundRow rowAt(const MemTable &table, int row);

} // namespace FoundRowsTable
