#pragma once

#include "editors/table/StorageParameters.h"

#include <QObject>
#include <QStringList>

class DataGrid;
class EditorRead;
struct DictionaryRows;
class QMenu;
class TableEditorTables;
class TFrmMDIChild;

// The tools of an index grid over `MT_Indexes` that the table and the materialized view editors share:
// the Size column with the indexes' segment sizes, Analyze and Rebuild of the chosen indexes on the
// window session, the storage dialog behind the Storage cell, and the grid's popup menu.
class IndexGridTools : public QObject
{
    Q_OBJECT

public:
    // Sets up the grid's Size and Storage cells; `window` runs the maintenance statements.
    IndexGridTools(DataGrid &grid, TableEditorTables &tables, TFrmMDIChild &window);

    // "Show indexes size": the segments of `owner` (as stored; another user's through the DBA view)
    // summed per index on a worker, then put into the Size column, which shows. The current row stays.
    void showIndexSizes(const QString &owner, const QString &dbLink);
    // "Analyze Index" or "Rebuild Index" for the selected rows, or the current one without a selection.
    void maintainIndexes(bool rebuild);
    // The storage dialog over the index row; on OK the row stays in edit with its summary renewed.
    void editStorage(int record, const QStringList &tablespaces = {}, const TablespaceDefaults &defaults = {});
    // "Analyze Index" and "Rebuild Index" for the grid's popup menu.
    void addMaintenanceActions(QMenu &menu);

private:
    void showIndexSizes(const DictionaryRows &sizes);

    DataGrid &m_grid;
    TableEditorTables &m_tables;
    TFrmMDIChild &m_window;
    EditorRead *m_sizeRead;
};

// The storage dialog over a partition's or an index's row of `table`, filled from the row; on OK the
// edited values are written into the row, which stays in edit. False when nothing was written.
bool EditRowStorage(MemTable &table, int record, bool partition, const QStringList &tablespaces,
                    const TablespaceDefaults &defaults, QWidget *parent);
