/*
 * Prepares a grid over the trigger table and can put a grouped tree in its place. The grouped rows
 * exist only after groupByType; from then on fitColumns handles both views and setLoading switches
 * between them. Opening a trigger works from the current record of the trigger table, whichever
 * view was double-clicked. The object is a child of the grid and is deleted with it.
 */
#include "editors/table/TriggerGridTools.h"

#include "core/controls/GridHelpers.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectServices.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/GroupingProxyModel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTreeView>

#include <algorithm>

TriggerGridTools::TriggerGridTools(DataGrid &grid, MemTable &triggers, Use use)
    : QObject(&grid)
    , m_grid(grid)
    , m_triggers(triggers)
    , m_use(use)
{
    // Field indexes serve as grid column numbers here, so the table needs its fields, STATUS
    // included, before this object is made.
    const int status = m_triggers.fieldByName(QStringLiteral("STATUS")).index();
    for (int field = 0; field < m_triggers.fieldCount(); ++field)
        m_grid.setColumnReadOnly(field, m_use == Use::Viewing || field != status);
    m_grid.setCheckBoxColumn(status, CheckBoxValues::enabled());
    if (m_use == Use::Changing)
        connect(&m_grid, &QAbstractItemView::doubleClicked, this, &TriggerGridTools::openTrigger);
}

bool TriggerGridTools::checkTriggerSelected() const
{
    // A table with rows counts as having a selected trigger, its current record.
    if (!m_triggers.isEmpty())
        return true;
    ShowErrorMsg(QStringLiteral("Trigger is not selected"));
    return false;
}

void TriggerGridTools::openTrigger()
{
    if (!checkTriggerSelected())
        return;
    ObjectOps::get().OpenScriptEditor(wjTrigger, m_triggers.fieldByName(QStringLiteral("OWNER")).asString(),
                                      m_triggers.fieldByName(QStringLiteral("TRIGGER_NAME")).asString(), {}, {}, false, false,
                                      -1, true);
}

void TriggerGridTools::groupByType(QBoxLayout &layout)
{
    m_grouping = new GridGrouping(m_grid, m_grid.parentWidget());
    QTreeView &rows = m_grouping->groupedRows();
    rows.setObjectName(m_grid.objectName() + QStringLiteral("Grouped"));
    // A double click on a trigger opens it; one on a group's caption folds the group.
    if (m_use == Use::Changing) {
        connect(&rows, &QAbstractItemView::doubleClicked, this, [this, &rows](const QModelIndex &index) {
            if (!static_cast<const GroupingProxyModel *>(rows.model())->isGroupRow(index))
                openTrigger();
        });
    }
    // The grid must already be in `layout`. The panel takes its index and pushes it down by one,
    // so the rows go in at +2: with the grid at 3, the panel is at 3, the grid at 4 and the rows
    // at 5.
    const int gridAt = layout.indexOf(&m_grid);
    layout.insertWidget(gridAt, &m_grouping->groupPanel());
    layout.insertWidget(gridAt + 2, &rows, 1);
    m_grouping->addLevel(m_triggers.fieldByName(QStringLiteral("TRIGGER_TYPE")).index());
    m_grouping->groupPanel().show();
    rows.show();
    // Hidden but still in the layout, so setLoading can bring it back in the same place.
    m_grid.hide();
}

void TriggerGridTools::fitColumns(int addWidth, int maxWidth)
{
    m_grid.fitColumns(addWidth, maxWidth);
    if (!m_grouping)
        return;
    QTreeView &rows = m_grouping->groupedRows();
    for (int column = 0; column < rows.model()->columnCount(); ++column) {
        if (rows.isColumnHidden(column))
            continue;
        rows.resizeColumnToContents(column);
        // With `addWidth` 10 and `maxWidth` 300, a content width of 80 becomes 90 and one of 295
        // stops at 300.
        rows.setColumnWidth(column, std::min(rows.columnWidth(column) + addWidth, maxWidth));
    }
}

void TriggerGridTools::setLoading(bool loading)
{
    if (loading)
        StartLoadingEx(m_grid, QStringLiteral("Loading..."));
    else
        EndLoadingEx(m_grid);
    if (m_grouping) {
        m_grid.setVisible(loading);
        m_grouping->groupedRows().setVisible(!loading);
    }
}
