#include "editors/scheduler/RecordValues.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

namespace RecordValues {

QString text(const DataSet &table, const char *name)
{
    return table.value(table.fieldByName(QLatin1StringView(name)).index()).toString();
}

std::optional<QDateTime> date(const DataSet &table, const char *name)
{
    const QVariant value = table.value(table.fieldByName(QLatin1StringView(name)).index());
    return value.isNull() ? std::nullopt : std::optional<QDateTime>(value.toDateTime());
}

void addRows(DataSet &table, std::span<const Row> rows)
{
    for (const Row &row : rows) {
        table.addField({QLatin1StringView(row.field), row.kind, row.size});
        Field &field = table.fieldByName(QLatin1StringView(row.field));
        field.setDisplayLabel(row.label ? QString::fromLatin1(row.label) : field.name());
        field.setVisible(row.label != nullptr);
    }
}

void renew(MemTable &table)
{
    table.emptyTable();
    table.append();
    table.post();
}

void set(DataSet &table, const char *name, const QVariant &value)
{
    table.setValue(table.fieldByName(QLatin1StringView(name)).index(), value);
}

QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? QVariant(*date) : QVariant();
}

} // namespace RecordValues
