#pragma once

#include "platform/data/FieldKind.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>

class DataSet;
class MemTable;

// The values of an editor's one-record table, by field name.
namespace RecordValues {

QString text(const DataSet &table, const char *name);
std::optional<QDateTime> date(const DataSet &table, const char *name);
// A field of the table: its name, its row's label (nullptr: kept but not a row), kind and size.
struct Row
{
    const char *field;
    const char *label;
    FieldKind kind;
    int size;
};
// Adds the fields of the rows to a closed table, labelled; those without a label are not shown.
void addRows(DataSet &table, std::span<const Row> rows);

// Empties the table and leaves one new record, with its defaults, in it.
void renew(MemTable &table);

// Sets a field of the record, which must be in edit state.
void set(DataSet &table, const char *name, const QVariant &value);
// A date that may be none as a field value (null).
QVariant dateValue(const std::optional<QDateTime> &date);

} // namespace RecordValues
