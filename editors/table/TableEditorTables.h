#pragma once

#include "editors/ddl/TableDef.h"
#include "editors/table/TableGridRows.h"
#include "platform/data/MemTable.h"

#include <functional>

// The memory tables behind the table editor's grids, with the new-row defaults and the couplings of
// their fields; no widgets. `show` copies a loaded TableDef in, `read` gives the grids back as the
// edited lists of a TableDef.
class TableEditorTables
{
public:
    // `owner` gives the owner a new index row takes: the owner edit's text.
    explicit TableEditorTables(std::function<QString()> owner);

    MemTable MT_Columns;
    MemTable MT_Keys;
    MemTable MT_Checks;
    MemTable MT_Indexes;
    MemTable MT_Privileges;
    MemTable MT_Part;
    MemTable MT_Subpart;
    MemTable MT_Triggers;
    MemTable MT_ExternalLoc;
    // The index types the Type column lists: TYPE stored, CAPTION shown.
    MemTable MTIndexTypes;

    // The grids a load fills in one step each, in the load's order.
    enum class Part { Columns, KeysAndChecks, Indexes, Privileges, Partitions, Triggers, Locations };
    void show(const TableDef &def, Part part);
    void show(const TableDef &def);
    // `edited` gets the grids' lists; what the grids do not hold comes from `loaded`.
    void readInto(const TableDef &loaded, TableDef &edited) const;
    // Posts pending edits of every table.
    void postAll();

    // Keeps DEFERRABLE and DEFERRED of the current key or check consistent after `field` changed:
    // not deferrable means immediate, deferred means deferrable.
    static void coupleDeferral(DataSet &table, const QString &field);
    // The storage summary of the current partition or index row after its storage fields changed.
    void refreshStorageSummary(MemTable &table);
    // A key's referenced table changed: its cached list of referenced column lists goes.
    void referencedTableChanged();

    // The row of the item a caller names ("COLUMN_<name>", "CONSTRAINT_<name>", "INDEX_<name>"),
    // compared in written form.
    struct Located
    {
        enum Tab { None, Columns, Keys, Checks, Indexes } tab = None;
        int record = -1; // 0-based; -1: the tab only
    };
    Located locate(const QString &item) const;

private:
    TableGridRows<TableColumn> m_columns;
    TableGridRows<TableKey> m_keys;
    TableGridRows<TableCheck> m_checks;
    TableGridRows<TableIndex> m_indexes;
    TableGridRows<TablePrivilege> m_privileges;
    TableGridRows<TablePartition> m_partitions;
    TableGridRows<TableSubpartition> m_subpartitions;
    TableGridRows<TableTriggerRow> m_triggers;
    TableGridRows<ExternalLocation> m_locations;
    std::function<QString()> m_owner;
};
