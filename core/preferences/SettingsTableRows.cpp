/*
 * Defines the fields of the settings tables and converts their records to plain row structs and
 * back. Reading goes by field name, while writing passes values by position, so each define
 * function and the matching set function must keep the same field order. A set function replaces
 * the table's whole content, so callers read all rows, change the list and hand all of it back.
 * Optional integers and unbound keys are stored as null.
 */
#include "core/preferences/SettingsTableRows.h"

#include "platform/data/MemTable.h"

namespace SettingsTableRows {
namespace {

// Together with optionalInt below this keeps "no value" apart from 0 in both directions; image
// index 0, for instance, is a real icon.
QVariant optional(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// Reads each row through `make`, which gets a lookup of the row's values by field name.
template<class Row, class Make>
QList<Row> readRows(const DataSet &table, Make make)
{
    QList<Row> rows;
    // A closed table reads as an empty list, the same as an open one without records.
    if (!table.isActive())
        return rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        // The lookup goes by name, so reading does not depend on the field order, unlike
        // writeRows.
        const auto value = [&](const char *name) { return table.valueAt(row, table.fieldByName(QString::fromLatin1(name)).index()); };
        rows.append(make(value));
    }
    return rows;
}

// Replaces all records with the given rows, opening the table if needed. Each list from `values`
// must follow the order of the addField calls. Rows missing from the list are lost.
template<class Row, class Values>
void writeRows(MemTable &table, const QList<Row> &rows, Values values)
{
    if (!table.isActive())
        table.open();
    // Lasts to the end of the function, so attached controls do not follow the emptying and each
    // appended row.
    ControlsDisabled quiet(table);
    table.emptyTable();
    for (const Row &row : rows)
        table.appendRow(values(row));
    // Appended rows come last; the table's order puts them in place.
    table.setIndexFieldNames(table.indexFieldNames());
    // The former position is gone, so a caller that wants its row back has to locate it, as
    // ObjectFoldersPanel does by ID.
    table.first();
}

} // namespace

void defineHotKeyFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("Name"), FieldKind::String, 300});
    table.addField({QStringLiteral("Keys"), FieldKind::Word});
    table.addField({QStringLiteral("VisibleKeys"), FieldKind::String, 50});
    // Not part of HotKeyRow: hotKeys skips it and setHotKeys writes null in its place.
    table.addField({QStringLiteral("Type"), FieldKind::Integer});
    table.addField({QStringLiteral("Npp"), FieldKind::Integer});
}

// setFolders lists its values in this order; a field added here needs its value at the same
// position there.
void defineFolderFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("Name"), FieldKind::String, 100});
    table.addField({QStringLiteral("OriginalName"), FieldKind::String, 100});
    table.addField({QStringLiteral("Visible"), FieldKind::Boolean});
    table.addField({QStringLiteral("Npp"), FieldKind::Integer});
    table.addField({QStringLiteral("ImgInd"), FieldKind::Integer});
    table.addField({QStringLiteral("ParentID"), FieldKind::Integer});
    table.addField({QStringLiteral("Where"), FieldKind::String, 2000});
    table.addField({QStringLiteral("OrderBy"), FieldKind::String, 1000});
}

void defineFileKindFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("Name"), FieldKind::String, 30});
    table.addField({QStringLiteral("Ext"), FieldKind::String, 7});
    table.addField({QStringLiteral("Path"), FieldKind::String, 1000});
}

void defineScriptFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("Name"), FieldKind::String, 200});
    table.addField({QStringLiteral("Script"), FieldKind::String, 30000});
    table.addField({QStringLiteral("Npp"), FieldKind::Integer});
    table.addField({QStringLiteral("Visible"), FieldKind::Boolean});
}

QList<HotKeyRow> hotKeys(const DataSet &table)
{
    return readRows<HotKeyRow>(table, [](const auto &value) {
        // A null Keys field reads as 0, which setHotKeys turns back into null, so an unbound
        // command survives the round trip.
        return HotKeyRow{value("ID").toInt(), value("Name").toString(), quint16(value("Keys").toUInt()),
                         value("VisibleKeys").toString(), value("Npp").toInt()};
    });
}

QList<FolderRow> folders(const DataSet &table)
{
    return readRows<FolderRow>(table, [](const auto &value) {
        FolderRow row;
        row.id = value("ID").toInt();
        row.name = value("Name").toString();
        row.originalName = value("OriginalName").toString();
        // A stored row without the flag was never hidden.
        row.visible = value("Visible").isNull() || value("Visible").toBool();
        row.npp = value("Npp").toInt();
        row.imgInd = optionalInt(value("ImgInd"));
        row.parentId = optionalInt(value("ParentID"));
        row.where = value("Where").toString();
        row.orderBy = value("OrderBy").toString();
        return row;
    });
}

QList<FileKindRow> fileKinds(const DataSet &table)
{
    return readRows<FileKindRow>(table, [](const auto &value) {
        return FileKindRow{value("ID").toInt(), value("Name").toString(), value("Ext").toString(),
                           value("Path").toString()};
    });
}

QList<ScriptRow> scripts(const DataSet &table)
{
    return readRows<ScriptRow>(table, [](const auto &value) {
        // A missing Visible flag reads as false here, whereas folders treats it as true.
        return ScriptRow{optionalInt(value("ID")), value("Name").toString(), value("Script").toString(),
                         value("Npp").toInt(), value("Visible").toBool()};
    });
}

void setHotKeys(MemTable &table, const QList<HotKeyRow> &rows)
{
    writeRows(table, rows, [](const HotKeyRow &row) {
        // The bare QVariant() holds the place of Type; without it Npp would land in the Type
        // field.
        return QVariantList{row.id, row.name, row.keys ? QVariant(uint(row.keys)) : QVariant(),
                            row.visibleKeys, QVariant(), row.npp};
    });
}

void setFolders(MemTable &table, const QList<FolderRow> &rows)
{
    writeRows(table, rows, [](const FolderRow &row) {
        return QVariantList{row.id, row.name, row.originalName, row.visible, row.npp,
                            optional(row.imgInd), optional(row.parentId), row.where, row.orderBy};
    });
}

void setFileKinds(MemTable &table, const QList<FileKindRow> &rows)
{
    writeRows(table, rows, [](const FileKindRow &row) { return QVariantList{row.id, row.name, row.ext, row.path}; });
}

void setScripts(MemTable &table, const QList<ScriptRow> &rows)
{
    writeRows(table, rows, [](const ScriptRow &row) {
        return QVariantList{optional(row.id), row.name, row.script, row.npp, row.visible};
    });
}

} // namespace SettingsTableRows
