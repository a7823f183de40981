#pragma once

#include <QObject>

class DataGrid;
class GridGrouping;
class MemTable;
class QBoxLayout;

// The trigger grid over `MT_Triggers` that the table, view and queue table editors share: Enabled is a
// check box over ENABLED and DISABLED. In an editor that changes triggers it is the only cell a user
// edits and a double click opens the trigger; Drop and Open need a trigger row.
class TriggerGridTools : public QObject
{
    Q_OBJECT

public:
    enum class Use { Changing, Viewing }; // Viewing: nothing edits or opens a trigger

    TriggerGridTools(DataGrid &grid, MemTable &triggers, Use use = Use::Changing);

    // "Open Trigger": the current row's trigger in its program-unit window.
    void openTrigger();
    // Says "Trigger is not selected" on an empty grid and answers false then.
    bool checkTriggerSelected() const;
    // Shows the rows grouped by trigger type, every group open, in the grid's place in `layout`.
    void groupByType(QBoxLayout &layout);
    // The loading caption over the grid; grouped rows give the grid their place meanwhile.
    void setLoading(bool loading);
    // Fits the columns of the grid and of its grouped rows to their content, `addWidth` wider, at most
    // `maxWidth` pixels.
    void fitColumns(int addWidth, int maxWidth);
    // The grouped rows; none before `groupByType`.
    GridGrouping *grouping() const { return m_grouping; }

private:
    DataGrid &m_grid;
    MemTable &m_triggers;
    const Use m_use;
    GridGrouping *m_grouping = nullptr;
};
