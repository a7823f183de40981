#include "editors/table/TableEditorTables.h"

#include "core/names/ObjectNames.h"

namespace {

const QString kDeferrable = QStringLiteral("DEFERRABLE");
const QString kNotDeferrable = QStringLiteral("NOT DEFERRABLE");
const QString kDeferred = QStringLiteral("DEFERRED");
const QString kImmediate = QStringLiteral("IMMEDIATE");

template <typename Row>
std::vector<RowField<Row>> constraintFields()
{
    return {rowField<Row>(QStringLiteral("CONSTRAINT_NAME"), &TableConstraint::name),
            rowField<Row>(QStringLiteral("CONSTRAINT_TYPE"), &TableConstraint::type),
            rowField<Row>(QStringLiteral("SEARCH_CONDITION"), &TableConstraint::searchCondition),
            rowField<Row>(QStringLiteral("STATUS"), &TableConstraint::status),
            rowField<Row>(QStringLiteral("DEFERRABLE"), &TableConstraint::deferrable),
            rowField<Row>(QStringLiteral("DEFERRED"), &TableConstraint::deferred),
            rowField<Row>(QStringLiteral("DELETE_RULE"), &TableConstraint::deleteRule),
            rowField<Row>(QStringLiteral("R_OWNER"), &TableConstraint::rOwner),
            rowField<Row>(QStringLiteral("R_CONSTRAINT_NAME"), &TableConstraint::rConstraintName),
            rowField<Row>(QStringLiteral("INDEX_OWNER"), &TableConstraint::indexOwner),
            rowField<Row>(QStringLiteral("INDEX_NAME"), &TableConstraint::indexName),
            rowField<Row>(QStringLiteral("RELY"), &TableConstraint::rely)};
}

std::vector<RowField<TableKey>> keyFields()
{
    std::vector<RowField<TableKey>> fields = constraintFields<TableKey>();
    fields.push_back(rowField<TableKey>(QStringLiteral("COLUMNS"), &TableKey::columns));
    fields.push_back(rowField<TableKey>(QStringLiteral("R_TABLE"), &TableKey::rTable));
    fields.push_back(rowField<TableKey>(QStringLiteral("RefColumns"), &TableKey::refColumns));
    return fields;
}

std::vector<RowField<TableCheck>> checkFields()
{
    std::vector<RowField<TableCheck>> fields = constraintFields<TableCheck>();
    fields.push_back(rowField<TableCheck>(QStringLiteral("GENERATED"), &TableCheck::generated));
    return fields;
}

std::vector<RowField<TablePrivilege>> privilegeFields()
{
    std::vector<RowField<TablePrivilege>> fields{
        rowField<TablePrivilege>(QStringLiteral("GRANTEE"), &TablePrivilege::grantee)};
    for (size_t cell = 0; cell < TablePrivilege::names().size(); ++cell)
        fields.push_back({TablePrivilege::names().at(cell),
                          [cell](const TablePrivilege &row) { return row.cells.at(cell); },
                          [cell](TablePrivilege &row, const QString &text) { row.cells.at(cell) = text; }});
    return fields;
}

// The index's storage summary follows its storage fields, which the storage dialog edits.
std::vector<RowField<TableIndex>> indexFields()
{
    return {rowField<TableIndex>(QStringLiteral("OWNER"), &TableIndex::owner),
            rowField<TableIndex>(QStringLiteral("INDEX_NAME"), &TableIndex::name),
            rowField<TableIndex>(QStringLiteral("Type"), &TableIndex::type),
            rowField<TableIndex>(QStringLiteral("COLUMNS"), &TableIndex::columns),
            rowField<TableIndex>(QStringLiteral("COMPRESSION"), &TableIndex::compression),
            rowField<TableIndex>(QStringLiteral("PREFIX_LENGTH"), &TableIndex::prefixLength),
            rowField<TableIndex>(QStringLiteral("PARTITIONED"), &TableIndex::partitioned),
            rowField<TableIndex>(QStringLiteral("TABLESPACE_NAME"), &TableIndex::tablespace),
            rowField<TableIndex>(QStringLiteral("PCT_FREE"), &TableIndex::pctFree),
            rowField<TableIndex>(QStringLiteral("INI_TRANS"), &TableIndex::iniTrans),
            rowField<TableIndex>(QStringLiteral("MAX_TRANS"), &TableIndex::maxTrans),
            rowField<TableIndex>(QStringLiteral("INITIAL_EXTENT"), &TableIndex::initialExtent),
            rowField<TableIndex>(QStringLiteral("NEXT_EXTENT"), &TableIndex::nextExtent),
            rowField<TableIndex>(QStringLiteral("MIN_EXTENTS"), &TableIndex::minExtents),
            rowField<TableIndex>(QStringLiteral("MAX_EXTENTS"), &TableIndex::maxExtents),
            rowField<TableIndex>(QStringLiteral("OLD_NAME"), &TableIndex::oldName),
            {QStringLiteral("StorageInfo"), [](const TableIndex &row) { return row.storageInfo(); },
             [](TableIndex &, const QString &) {}}};
}

std::vector<RowField<TablePartition>> partitionFields()
{
    return {rowField<TablePartition>(QStringLiteral("PARTITION_NAME"), &TablePartition::name),
            rowField<TablePartition>(QStringLiteral("HIGH_VALUE"), &TablePartition::highValue),
            rowField<TablePartition>(QStringLiteral("NUM_ROWS"), &TablePartition::numRows),
            rowField<TablePartition>(QStringLiteral("TABLESPACE_NAME"), &TablePartition::tablespace),
            rowField<TablePartition>(QStringLiteral("SUBPARTITION_COUNT"), &TablePartition::subpartitionCount),
            rowField<TablePartition>(QStringLiteral("PCT_FREE"), &TablePartition::pctFree),
            rowField<TablePartition>(QStringLiteral("PCT_USED"), &TablePartition::pctUsed),
            rowField<TablePartition>(QStringLiteral("INI_TRANS"), &TablePartition::iniTrans),
            rowField<TablePartition>(QStringLiteral("MAX_TRANS"), &TablePartition::maxTrans),
            rowField<TablePartition>(QStringLiteral("INITIAL_EXTENT"), &TablePartition::initialExtent),
            rowField<TablePartition>(QStringLiteral("NEXT_EXTENT"), &TablePartition::nextExtent),
            rowField<TablePartition>(QStringLiteral("MIN_EXTENT"), &TablePartition::minExtent),
            rowField<TablePartition>(QStringLiteral("MAX_EXTENT"), &TablePartition::maxExtent),
            rowField<TablePartition>(QStringLiteral("PCT_INCREASE"), &TablePartition::pctIncrease),
            rowField<TablePartition>(QStringLiteral("OLD_PARTITION_NAME"), &TablePartition::oldName),
            {QStringLiteral("Storage"), [](const TablePartition &row) { return row.storage(); },
             [](TablePartition &, const QString &) {}}};
}

// The current record (its edit buffer while edited) as a row, as far as the fields go.
template <typename Row>
Row currentRow(const DataSet &table, const std::vector<RowField<Row>> &fields)
{
    Row row;
    for (const RowField<Row> &field : fields)
        if (const Field *own = table.findField(field.name))
            field.set(row, own->asString());
    return row;
}

void setDefault(DataSet &table, const QString &field, const QString &value)
{
    table.fieldByName(field).setValue(value);
}

// The written form of a name typed or passed bare; written names stay as they are.
QString writtenName(const QString &name)
{
    return name.startsWith(u'"') ? name : GetEngName(name);
}

int recordOf(const MemTable &table, const QString &field, const QString &name)
{
    const int column = table.fieldByName(field).index();
    const QString wanted = writtenName(name);
    for (int record = 0; record < table.recordCount(); ++record)
        if (writtenName(table.valueAt(record, column).toString()) == wanted)
            return record;
    return -1;
}

} // namespace

TableEditorTables::TableEditorTables(std::function<QString()> owner)
    : m_columns(MT_Columns,
                {rowField<TableColumn>(QStringLiteral("COLUMN_NAME"), &TableColumn::name),
                 rowField<TableColumn>(QStringLiteral("VIRTUAL_COLUMN"), &TableColumn::virtualColumn),
                 rowField<TableColumn>(QStringLiteral("Type"), &TableColumn::type),
                 rowField<TableColumn>(QStringLiteral("NULLABLE"), &TableColumn::nullable),
                 rowField<TableColumn>(QStringLiteral("DEFAULT_ON_NULL"), &TableColumn::defaultOnNull),
                 rowField<TableColumn>(QStringLiteral("DATA_DEFAULT"), &TableColumn::dataDefault),
                 rowField<TableColumn>(QStringLiteral("HIDDEN_COLUMN"), &TableColumn::hiddenColumn),
                 rowField<TableColumn>(QStringLiteral("COMMENTS"), &TableColumn::comments),
                 rowField<TableColumn>(QStringLiteral("OLD_NAME"), &TableColumn::oldName)})
    , m_keys(MT_Keys, keyFields(), {QStringLiteral("RefColumnsMemory")})
    , m_checks(MT_Checks, checkFields())
    , m_indexes(MT_Indexes, indexFields(), {QStringLiteral("INDEX_SIZE_ALT")})
    , m_privileges(MT_Privileges, privilegeFields())
    , m_partitions(MT_Part, partitionFields())
    , m_subpartitions(MT_Subpart,
                      {rowField<TableSubpartition>(QStringLiteral("PARTITION_NAME"), &TableSubpartition::partitionName),
                       rowField<TableSubpartition>(QStringLiteral("SUBPARTITION_NAME"), &TableSubpartition::name),
                       rowField<TableSubpartition>(QStringLiteral("HIGH_VALUE"), &TableSubpartition::highValue),
                       rowField<TableSubpartition>(QStringLiteral("TABLESPACE_NAME"), &TableSubpartition::tablespace),
                       rowField<TableSubpartition>(QStringLiteral("NUM_ROWS"), &TableSubpartition::numRows),
                       rowField<TableSubpartition>(QStringLiteral("OLD_SUBPARTITION_NAME"), &TableSubpartition::oldName)})
    , m_triggers(MT_Triggers,
                 {rowField<TableTriggerRow>(QStringLiteral("OWNER"), &TableTriggerRow::owner),
                  rowField<TableTriggerRow>(QStringLiteral("TRIGGER_NAME"), &TableTriggerRow::name),
                  rowField<TableTriggerRow>(QStringLiteral("STATUS"), &TableTriggerRow::status),
                  rowField<TableTriggerRow>(QStringLiteral("TRIGGER_TYPE"), &TableTriggerRow::type),
                  rowField<TableTriggerRow>(QStringLiteral("TRIGGERING_EVENT"), &TableTriggerRow::event)})
    , m_locations(MT_ExternalLoc,
                  {rowField<ExternalLocation>(QStringLiteral("Directory_Name"), &ExternalLocation::directory),
                   rowField<ExternalLocation>(QStringLiteral("Location"), &ExternalLocation::location)})
    , m_owner(std::move(owner))
{
    MTIndexTypes.addField({QStringLiteral("TYPE"), FieldKind::String, 10});
    MTIndexTypes.addField({QStringLiteral("CAPTION"), FieldKind::String, 10});
    MTIndexTypes.open();
    for (const char *type : {"NORMAL", "UNIQUE", "BITMAP", "DOMAIN", "LOB", "CLUSTER"}) {
        const QString stored = QString::fromLatin1(type);
        MTIndexTypes.appendRow(QVariantList{stored, QString(stored.left(1) + stored.mid(1).toLower())});
    }

    MT_Columns.setHandler(DataSetEvent::NewRecord, [](DataSet &table) {
        setDefault(table, QStringLiteral("NULLABLE"), QStringLiteral("Y"));
        setDefault(table, QStringLiteral("HIDDEN_COLUMN"), QStringLiteral("NO"));
        setDefault(table, QStringLiteral("VIRTUAL_COLUMN"), QStringLiteral("NO"));
    });
    const auto constraintDefaults = [](DataSet &table) {
        setDefault(table, QStringLiteral("STATUS"), QStringLiteral("ENABLED"));
        setDefault(table, QStringLiteral("DEFERRABLE"), kNotDeferrable);
        setDefault(table, QStringLiteral("DEFERRED"), kImmediate);
    };
    MT_Keys.setHandler(DataSetEvent::NewRecord, [constraintDefaults](DataSet &table) {
        constraintDefaults(table);
        // The first key of a table is its primary key; the next ones most often reference others.
        setDefault(table, QStringLiteral("CONSTRAINT_TYPE"),
                   table.recordCount() == 0 ? QStringLiteral("P") : QStringLiteral("R"));
    });
    MT_Checks.setHandler(DataSetEvent::NewRecord, [constraintDefaults](DataSet &table) {
        constraintDefaults(table);
        setDefault(table, QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("C"));
    });
    MT_Indexes.setHandler(DataSetEvent::NewRecord, [this](DataSet &table) {
        setDefault(table, QStringLiteral("OWNER"), m_owner().trimmed());
        setDefault(table, QStringLiteral("Type"), QStringLiteral("NORMAL"));
        setDefault(table, QStringLiteral("COMPRESSION"), QStringLiteral("DISABLED"));
        setDefault(table, QStringLiteral("PARTITIONED"), QStringLiteral("NO"));
    });
}

void TableEditorTables::show(const TableDef &def, Part part)
{
    switch (part) {
    case Part::Columns: m_columns.show(def.columns); break;
    case Part::KeysAndChecks:
        m_keys.show(def.keys);
        m_checks.show(def.checks);
        break;
    case Part::Indexes: m_indexes.show(def.indexes); break;
    case Part::Privileges: m_privileges.show(def.privileges); break;
    case Part::Partitions:
        m_partitions.show(def.partitions);
        m_subpartitions.show(def.subpartitions);
        break;
    case Part::Triggers: m_triggers.show(def.triggers); break;
    case Part::Locations: m_locations.show(def.locations); break;
    }
}

void TableEditorTables::show(const TableDef &def)
{
    for (const Part part : {Part::Columns, Part::KeysAndChecks, Part::Indexes, Part::Privileges, Part::Partitions,
                            Part::Triggers, Part::Locations})
        show(def, part);
}

void TableEditorTables::postAll()
{
    for (MemTable *table : {&MT_Columns, &MT_Keys, &MT_Checks, &MT_Indexes, &MT_Privileges, &MT_Part, &MT_Subpart,
                            &MT_Triggers, &MT_ExternalLoc})
        table->checkBrowseMode();
}

void TableEditorTables::readInto(const TableDef &loaded, TableDef &edited) const
{
    edited.columns = m_columns.read(loaded.columns);
    edited.keys = m_keys.read(loaded.keys);
    edited.checks = m_checks.read(loaded.checks);
    edited.indexes = m_indexes.read(loaded.indexes);
    edited.privileges = m_privileges.read(loaded.privileges);
    edited.partitions = m_partitions.read(loaded.partitions);
    edited.subpartitions = m_subpartitions.read(loaded.subpartitions);
    edited.triggers = m_triggers.read(loaded.triggers);
    edited.locations = m_locations.read(loaded.locations);
}

void TableEditorTables::coupleDeferral(DataSet &table, const QString &field)
{
    Field &deferrable = table.fieldByName(QStringLiteral("DEFERRABLE"));
    Field &deferred = table.fieldByName(QStringLiteral("DEFERRED"));
    if (field == deferrable.name() && deferrable.asString() == kNotDeferrable && deferred.asString() == kDeferred)
        deferred.setValue(kImmediate);
    else if (field == deferred.name() && deferred.asString() == kDeferred
             && deferrable.asString() == kNotDeferrable)
        deferrable.setValue(kDeferrable);
}

void TableEditorTables::refreshStorageSummary(MemTable &table)
{
    if (table.recNo() < 1)
        return;
    if (&table == &MT_Part)
        table.fieldByName(QStringLiteral("Storage")).setValue(currentRow(table, partitionFields()).storage());
    else if (&table == &MT_Indexes)
        table.fieldByName(QStringLiteral("StorageInfo")).setValue(currentRow(table, indexFields()).storageInfo());
}

void TableEditorTables::referencedTableChanged()
{
    MT_Keys.fieldByName(QStringLiteral("RefColumnsMemory")).clear();
}

TableEditorTables::Located TableEditorTables::locate(const QString &item) const
{
    const qsizetype split = item.indexOf(u'_');
    const QString kind = item.left(split);
    const QString name = split < 0 ? QString() : item.mid(split + 1);
    if (kind == u"COLUMN")
        return {Located::Columns, recordOf(MT_Columns, QStringLiteral("COLUMN_NAME"), name)};
    if (kind == u"INDEX")
        return {Located::Indexes, recordOf(MT_Indexes, QStringLiteral("INDEX_NAME"), name)};
    if (kind == u"CONSTRAINT") {
        if (const int key = recordOf(MT_Keys, QStringLiteral("CONSTRAINT_NAME"), name); key >= 0)
            return {Located::Keys, key};
        if (const int check = recordOf(MT_Checks, QStringLiteral("CONSTRAINT_NAME"), name); check >= 0)
            return {Located::Checks, check};
    }
    return {};
}
