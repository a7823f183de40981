#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class DataSet;

// The values of an editor's one-record table, by field name.
namespace RecordValues {

QString text(const DataSet &table, const char *name);
std::optional<QDateTime> date(const DataSet &table, const char *name);
// Sets a field of the record, which must be in edit state.
void set(DataSet &table, const char *name, const QVariant &value);
// A date that may be none as a field value (null).
QVariant dateValue(const std::optional<QDateTime> &date);

} // namespace RecordValues
