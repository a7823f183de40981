#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataSet;
enum class FieldKind;

// The column commands of a result grid that need no widgets.

// Whether rows can be ordered by a field of this kind: not by binary, large-object, object or
// driver-internal values. Time stamps and intervals sort: the memory table holds them comparably.
bool ColumnCanSort(FieldKind kind);

// Field names for the clipboard, each quoted unless plain: between two names "," when `withComma`,
// then a line break (CR LF) when `inColumn`, else a blank.
QString ColumnNamesText(const QStringList &fieldNames, bool withComma, bool inColumn);

// Of the `candidates` (field indexes), those whose every row is null (or shows no text).
QList<int> ColumnsAllNull(const DataSet &table, const QList<int> &candidates);
// Of the `candidates`, those whose every row holds the first row's value.
QList<int> ColumnsAllSame(const DataSet &table, const QList<int> &candidates);
