#pragma once

#include "objects/find/FoundRows.h"

class MemTable;

// The result table of the search window: its fields, in the grid's column order, and the rows of a
// search as they arrive.
namespace FoundRowsTable {

// RowNo is the row's index among all rows the search found: it names the row whatever the grid's sort,
// filter or removals did to its position.
enum Field { Img, Cnt, Type, Owner, Name, Parent, Compiled, FullName, Lines, Src, RowNo };

// Gives an empty table the result fields; FullName, Lines, Src and RowNo are not shown.
void defineFields(MemTable &table);

// Appends the batch's new rows and updates the hit lines of the rows it changed, found by their RowNo
// whether the grid sorts or filters them; a row removed from the table meanwhile takes nothing.
void applyBatch(MemTable &table, const FoundRows::Batch &batch);

// The row at a 0-based position of the table's view.
FoundRow rowAt(const MemTable &table, int row);

} // namespace FoundRowsTable
