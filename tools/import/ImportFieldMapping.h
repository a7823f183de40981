#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class MemTable;

// One mapping row: a source field, the column it goes to (none: not imported, unless no row has
// one) and an SQL expression computing the value.
struct ImportFieldRow
{
    QString source;
    QString destination;
    QString function;
    QString dataType; // the destination column's type, as the dictionary gives it
    int length = 0;   // fixed width: the field's width in characters
};

// A column of the destination table, as "GetColumnsForAutoSubstitution" reads it.
struct DestinationColumn
{
    QString name;
    QString dataType;
    QVariant precision;
    QVariant scale;
    QVariant dataLength;
    QVariant charColDeclLength;
    QString charUsed;
    QVariant charLength;
    QString comment;
};

// The fields of the mapping table: FieldNameSource, FieldNameDestination, Length, Function, DataType.
void defineImportFields(MemTable &fields);
QList<ImportFieldRow> importFieldRows(const DataSet &fields);
// Appends one row per name, the name as the source.
void appendImportFields(MemTable &fields, const QStringList &sourceNames);
// The widths of the rows that have one, in row order.
QList<int> fixedWidthsOf(const DataSet &fields);

// The automatic mapping: each row whose source equals a column name (ignoring case) takes the
// column as its destination, with its type; other rows stay as they are. Returns the column names,
// sorted, for the destination pick list.
QStringList mapAutomatically(MemTable &fields, const QList<DestinationColumn> &columns);
