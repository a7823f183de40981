#include "objects/find/FoundRowsTable.h"

#include "platform/data/MemTable.h"

namespace FoundRowsTable {

void defineFields(MemTable &table)
{
    table.addField({QStringLiteral("Img"), FieldKind::Integer});
    table.addField({QStringLiteral("Cnt"), FieldKind::Integer});
    table.addField({QStringLiteral("Type"), FieldKind::String, 300});
    table.addField({QStringLiteral("Owner"), FieldKind::String, 70});
    table.addField({QStringLiteral("Name"), FieldKind::String, 70});
    table.addField({QStringLiteral("Parent"), FieldKind::String, 70});
    table.addField({QStringLiteral("Compiled"), FieldKind::DateTime});
    table.addField({QStringLiteral("FullName"), FieldKind::String, 200});
    table.addField({QStringLiteral("Lines"), FieldKind::String, 90000});
    table.addField({QStringLiteral("Src"), FieldKind::Memo});
    table.field(Img).setDisplayLabel(QStringLiteral(" "));
    table.field(Cnt).setDisplayLabel(QStringLiteral("Count"));
    for (int hidden : {FullName, Lines, Src})
        table.field(hidden).setVisible(false);
}

namespace {

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

void applyBatch(MemTable &table, const FoundRows::Batch &batch)
{
    for (const FoundRow &row : batch.added) {
        table.appendRow({row.Img, row.Cnt > 0 ? QVariant(row.Cnt) : QVariant(), row.Type, row.Owner, row.Name,
                         textOrNull(row.Parent), row.Compiled.isValid() ? QVariant(row.Compiled) : QVariant(),
                         row.FullName, textOrNull(row.Lines), textOrNull(row.Src)});
    }
    for (const auto &[index, row] : batch.changed) {
        table.setRecNo(index + 1);
        table.edit();
        table.setValue(Cnt, row.Cnt);
        table.setValue(Lines, row.Lines);
        table.setValue(Src, textOrNull(row.Src));
        table.post();
    }
}

FoundRow rowAt(const MemTable &table, int row)
{
    FoundRow found;
    found.Img = table.valueAt(row, Img).toInt();
    found.Cnt = table.valueAt(row, Cnt).toInt();
    found.Type = table.valueAt(row, Type).toString();
    found.Owner = table.valueAt(row, Owner).toString();
    found.Name = table.valueAt(row, Name).toString();
    found.Parent = table.valueAt(row, Parent).toString();
    found.Compiled = table.valueAt(row, Compiled).toDateTime();
    found.FullName = table.valueAt(row, FullName).toString();
    found.Lines = table.valueAt(row, Lines).toString();
    found.Src = table.valueAt(row, Src).toString();
    return found;
}

} // namespace FoundRowsTable
