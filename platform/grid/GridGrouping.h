#pragma once

#include <QObject>
#include <QStringList>

class DataGrid;
class GroupingProxyModel;
class QLabel;
class QTreeView;

// Grouping of a data grid's rows: the group panel, which names the grouping levels, and the tree of
// the grid's rows by those levels, which takes the grid's place while grouping is on and levels
// exist (`isGrouped`). The owner lays out both widgets and decides what shows (`changed`).
class GridGrouping : public QObject
{
    Q_OBJECT

public:
    GridGrouping(DataGrid &grid, QWidget *parent);

    QLabel &groupPanel() const { return *m_panel; }
    QTreeView &groupedRows() const { return *m_tree; }

    // Adds a level for the grid column (once), shows the panel and switches grouping on. Levels
    // are the columns' field names.
    void addLevel(int column);
    void resetLevels();
    const QStringList &levels() const { return m_levels; }

    // The panel shows and grouping is on, or neither.
    void setGroupingOn(bool on);
    bool isGroupingOn() const { return m_on; }
    bool isGrouped() const { return m_on && !m_levels.isEmpty(); }

    // The grid rows (of its model) picked in the tree; group rows stand for none.
    int currentGridRow() const;
    QList<int> selectedGridRows() const;
    void setCurrentGridRow(int row);

Q_SIGNALS:
    void changed();

private:
    void apply();
    void followCurrent(const QModelIndex &current);
    void keepCurrentRecord();

    DataGrid &m_grid;
    GroupingProxyModel *m_groups;
    QLabel *m_panel;
    QTreeView *m_tree;
    QStringList m_levels;
    bool m_on = false;
    int m_keptRecord = -1; // the data set's current record across a rebuild of the tree
};
