#include "sqlwindows/ResultColumnCommands.h"

#include "core/names/ObjectNames.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldValue.h"

bool ColumnCanSort(FieldKind kind)
{
    const ValueClass values = valueClassOf(kind);
    return values != ValueClass::Bytes && values != ValueClass::Opaque && kind != FieldKind::OraClob;
}

QString ColumnNamesText(const QStringList &fieldNames, bool withComma, bool inColumn)
{
    QStringList names;
    for (const QString &name : fieldNames)
        names.append(GetEngName(name));
    const QString separator = QString(withComma ? QStringLiteral(",") : QString())
        + (inColumn ? QStringLiteral("\r\n") : QStringLiteral(" "));
    return names.join(separator);
}

QList<int> ColumnsAllNull(const DataSet &table, const QList<int> &candidates)
{
    QList<int> remaining = candidates;
    for (int row = 0; row < table.recordCount() && !remaining.isEmpty(); ++row)
        remaining.removeIf([&](int field) {
            return !displayText(table.field(field).kind(), table.valueAt(row, field)).isEmpty();
        });
    return remaining;
}

QList<int> ColumnsAllSame(const DataSet &table, const QList<int> &candidates)
{
    if (table.isEmpty())
        return {};
    QList<int> remaining = candidates;
    for (int row = 1; row < table.recordCount() && !remaining.isEmpty(); ++row)
        remaining.removeIf([&](int field) {
            const FieldKind kind = table.field(field).kind();
            const QVariant first = table.valueAt(0, field);
            const QVariant value = table.valueAt(row, field);
            const bool firstNull = !first.isValid() || first.isNull();
            const bool valueNull = !value.isValid() || value.isNull();
            return firstNull != valueNull || (!firstNull && compareFieldValues(kind, first, value) != 0);
        });
    return remaining;
}
