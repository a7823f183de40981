#pragma once

#include "platform/data/MemTable.h"
#include "platform/grid/export/GridExportSource.h"

#include <QDateTime>
#include <memory>

// A small table of awkward values: quotes, NULLs, line breaks, separators, non-Latin text, an exact
// NUMBER longer than a double holds, dates with and without time, a timestamp with a fraction, a long
// CLOB text, and the columns no value statement may carry (ROWID, a BLOB).
class ExportModel
{
public:
    ExportModel()
    {
        const auto add = [this](const char *name, FieldKind kind, int size = 0) {
            table.addField({QString::fromLatin1(name), kind, size});
        };
        add("ID", FieldKind::Integer);
        add("NAME", FieldKind::String, 100);
        add("AMOUNT", FieldKind::FMTBcd);
        add("RATE", FieldKind::Float);
        add("HIRED", FieldKind::DateTime);
        add("MOMENT", FieldKind::OraTimeStamp);
        add("NOTE", FieldKind::WideMemo);
        add("PIC", FieldKind::Blob);
        add("ROWID", FieldKind::String, 18);
        table.open();
        table.appendRow({1, QStringLiteral("O'Brien; \"Bob\""), QStringLiteral("12345678901234567.25"), 1.5,
                         QDateTime(QDate(2010, 1, 5), QTime(0, 0)), QDateTime(QDate(2010, 1, 5), QTime(10, 20, 30, 123)),
                         QStringLiteral("short"), QByteArray("\x01\x02", 2), QStringLiteral("AAAR3sAAEAAAACXAAA")});
        table.appendRow({2, QStringLiteral("a\r\nb\nc"), QStringLiteral("-0.5"), QVariant(),
                         QDateTime(QDate(2016, 3, 5), QTime(13, 4, 5)), QVariant(), QString(2500, u'\u0416'), QVariant(),
                         QStringLiteral("AAAR3sAAEAAAACXAAB")});
        table.appendRow({3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         QStringLiteral("AAAR3sAAEAAAACXAAC")});
    }

    // The rows `records` (every row when empty) of the fields `fields` (every field when empty).
    std::unique_ptr<DataSetExportRows> rows(QList<int> records = {}, QList<int> fields = {})
    {
        QList<GridExportColumn> columns;
        for (int field = 0; field < table.fieldCount(); ++field)
            if (fields.isEmpty() || fields.contains(field))
                columns.append(exportColumnOf(table, field));
        const bool all = records.isEmpty();
        return std::make_unique<DataSetExportRows>(table, columns, records, all);
    }

    MemTable table;
};
