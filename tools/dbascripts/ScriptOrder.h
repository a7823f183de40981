#pragma once

class DataSet;

// Moves the current script one place up (step -1) or down (step +1) in the table's Npp order; nothing
// at the first or last row. The rows are numbered 0..n-1 in their shown order first, so that repeated
// or missing Npp values move as well; the current row stays current. A pending edit is posted first.
void MoveScript(DataSet &scripts, int step);
