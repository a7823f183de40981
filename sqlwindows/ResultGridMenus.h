#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

class DataGrid;
class GridGrouping;
class QMenu;
class QWidget;
class QuerySelectResult;

enum class TGridFilterMode { None, Server, Local };

// The popup menus of a result grid and the commands behind them: the grid popup (Copy, Find
// column, Filter, Group panel, Copy column name, Columns > Frozen columns, Visible columns and Copy
// columns names) and the title popup (headings to the clipboard, Sort, hiding and showing columns,
// grouping). The filter row filters the fetched rows (Local) or makes the
// query run again with the typed conditions as bound values (Server). Without a query result (a
// grid over a file) there is no Server filter and every row is in the grid.
class ResultGridMenus : public QObject
{
    Q_OBJECT

public:
    ResultGridMenus(DataGrid &grid, GridGrouping &grouping, QuerySelectResult *result, QWidget *parent);

    // Built on first use: a script makes many result pages whose menus are never opened.
    QMenu &PopupMenuQGrid();
    QMenu &PopupMenuTitle();

    TGridFilterMode filterMode() const { return m_filterMode; }
    void SetFilterMode(TGridFilterMode mode);
    // Gives the server filter the filter row's texts; the query runs again when they changed.
    void ApplyServerFilter();

    // Field names through the quoting rule; with `selected` the selected columns, or the one the
    // popup opened on (unquoted) when none is selected.
    void CopyColumnsNamesToClipboard(bool selected, bool withComma, bool inColumn);
    // Prepares the title popup for `column` (the one under the mouse).
    void PrepareTitleMenu(int column);
    void HideColumnsByContent(bool sameValues);

Q_SIGNALS:
    // "Find column in grid": the form asks and moves, as it knows the row view too.
    void findColumnRequested();
    // The rows changed under the grid (the server filter ran the query again).
    void rowsReread();
    // The grid popup has its own items; the form adds its items to `menu`.
    void gridMenuBuilt(QMenu &menu);

private:
    void createGridMenu();
    void createTitleMenu();
    void createFrozenColumnsMenu(QMenu &frozen);
    // The visible columns from the first up to the current one (left), or from it to the last.
    int ColumnsUpToCurrent(bool left) const;
    QList<int> selectedColumns() const;
    void Sort(int order); // 0 none, 1 ascending, 2 descending

    DataGrid &m_grid;
    GridGrouping &m_grouping;
    QuerySelectResult *m_result;
    QWidget *m_menuParent;
    QMenu *m_gridMenu = nullptr;
    QMenu *m_titleMenu = nullptr;
    QMenu *m_showColumnMenu = nullptr;
    QMenu *m_sortMenu = nullptr;
    QAction *m_resetGrouping = nullptr;
    TGridFilterMode m_filterMode = TGridFilterMode::None;
    QTimer m_serverFilterDelay;
    int m_popupColumn = -1;
};
