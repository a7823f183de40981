#include "objects/find/FoundRowsTable.h"

#include "platform/data/MemTable.h"

#include <QHash>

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
    table.addField({QStringLiteral("RowNo"), FieldKind::Integer});
    table.field(Img).setDisplayLabel(QStringLiteral(" "));
    table.field(Cnt).setDisplayLabel(QStringLiteral("Count"));
    for (int hidden : {FullName, Lines, Src, RowNo})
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
    int number = batch.firstAdded;
    for (const FoundRow &row : batch.added) {
        table.appendRow({row.Img, row.Cnt > 0 ? QVariant(row.Cnt) : QVariant(), row.Type, row.Owner, row.Name,
                         textOrNull(row.Parent), row.Compiled.isValid() ? QVariant(row.Compiled) : QVariant(),
                         row.FullName, textOrNull(row.Lines), textOrNull(row.Src), number++});
    }
    if (batch.changed.isEmpty())
        return;
    QHash<int, int> storedRowOf;
    for (int stored = 0; stored < table.storedRowCount(); ++stored)
        storedRowOf.insert(table.storedValueAt(stored, RowNo).toInt(), stored);
    // The current row is named by its number: posting may move rows the filter now hides.
    const QVariant current = table.recNo() > 0 ? table.fieldByName(QStringLiteral("RowNo")).value() : QVariant();
    for (const auto &[index, row] : batch.changed) {
        const auto stored = storedRowOf.constFind(index);
        if (stored == storedRowOf.cend())
            continue; // hidden from the set or dropped meanwhile
        const QList<std::pair<int, QVariant>> values{{Cnt, row.Cnt}, {Lines, row.Lines}, {Src, textOrNull(row.Src)}};
        const int shown = table.rowOfStoredRow(*stored);
        if (shown < 0) {
            table.setHiddenRowValues(*stored, values);
            continue;
        }
        table.setRecNo(shown + 1);
        table.edit();
        for (const auto &[field, value] : values)
            table.setValue(field, value);
        table.post();
    }
    if (current.isValid())
        table.locate(QStringLiteral("RowNo"), current);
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
