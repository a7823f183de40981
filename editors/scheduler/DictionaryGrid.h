#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "objects/operations/DictionaryRows.h"

#include <QWidget>

class DataGrid;
class MemTable;

// A tab's grid over a memory table of its own whose rows come from a dictionary query, matched by
// column name. The grid sorts locally and has a filter row.
class DictionaryGrid : public QWidget
{
    Q_OBJECT

public:
    struct Column
    {
        const char *field;
        const char *label; // nullptr: kept, not shown
        int size;
    };

    DictionaryGrid(const QString &tableName, const QString &gridName, const QList<Column> &columns, QWidget *parent = nullptr);

    MemTable &table() const { return *m_table; }
    DataGrid &grid() const { return *m_grid; }
    int fieldOf(const char *name) const;

    // The rows in place of those shown, the first current; the columns fitted (450 at most) when asked.
    void showRows(const DictionaryRows &rows, bool fit = true);

private:
    MemTable *m_table;
    DataGrid *m_grid;
};

// The object privileges tab of the scheduler editors: grantee (users and roles), privilege (from
// `privileges`: "Execute" for EXECUTE, ...) and grant option; a new row has no grant option. Keeps
// the rows last shown as the baseline of the grants and revokes of an edit.
class PrivilegesGrid : public DictionaryGrid
{
    Q_OBJECT

public:
    explicit PrivilegesGrid(const QStringList &privileges, QWidget *parent = nullptr);

    // The rows in place of those shown, taken as the object's grants.
    void showGranted(const DictionaryRows &rows);
    // The grants and revokes that make the shown rows the object's grants.
    DdlBlock grantChanges(const QString &ownedObject) const;

private:
    QList<SchedulerGrant> shownGrants() const;

    QList<SchedulerGrant> m_granted;
};

