#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

class DataGrid;
class QMenu;
class QWidget;
class QuerySelectResult;

enum class TGridFilterMode { None, Server, Local };

// The popup menus of a result grid and the commands behind them: the grid popup (Copy, Filter,
// Copy column name, Columns > Copy columns names) and the title popup (headings to the clipboard,
// Sort, hiding and showing columns). The filter row filters the fetched rows (Local) or makes the
// query run again with the typed conditions as bound values (Server).
class ResultGridMenus : public QObject
{
    Q_OBJECT

public:
    ResultGridMenus(DataGrid &grid, QuerySelectResult &result, QWidget *parent);

    QMenu &PopupMenuQGrid() const { return *m_gridMenu; }
    QMenu &PopupMenuTitle() const { return *m_titleMenu; }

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
    // The rows changed under the grid (the server filter ran the query again).
    void rowsReread();

private:
    void createGridMenu();
    void createTitleMenu();
    QList<int> selectedColumns() const;
    void Sort(int order); // 0 none, 1 ascending, 2 descending

    DataGrid &m_grid;
    QuerySelectResult &m_result;
    QMenu *m_gridMenu;
    QMenu *m_titleMenu;
    QMenu *m_showColumnMenu = nullptr;
    QMenu *m_sortMenu = nullptr;
    TGridFilterMode m_filterMode = TGridFilterMode::None;
    QTimer m_serverFilterDelay;
    int m_popupColumn = -1;
};
