#pragma once

#include <QString>

class QAbstractItemModel;
class QHeaderView;

// The rows of a grid as CSV: a title line, then one line per row, the shown columns in the order
// the header shows them, each cell as the grid displays it. Cells holding the separator, a quote or
// a line break are quoted with quotes doubled; lines end with CR LF.
QString GridCsvText(const QAbstractItemModel &model, const QHeaderView &header);
