#pragma once

#include <memory>

class DataGrid;
class GridGrouping;
class QAction;
class QMenu;
class QString;
class QToolBar;
class QueryResultExportHost;
class QuerySelectResult;
class ResultGridExport;
class ResultGridMenus;
class TFrmQuerySelectResult;

// The data face of a result form: the toolbar over the grid and its grouping, with the grid's, the
// export and the refresh menus. Its widgets and menus are children of the form, placed at the top of
// the form's layout; the form makes the face when first wanted, since a log page never shows it.
class ResultDataFace
{
public:
    ResultDataFace(TFrmQuerySelectResult &form, QuerySelectResult &result);
    ~ResultDataFace();
    ResultDataFace(const ResultDataFace &) = delete;
    ResultDataFace &operator=(const ResultDataFace &) = delete;

    QToolBar &toolbar() const { return *m_toolbar; }
    DataGrid &grid() const { return *m_grid; }
    GridGrouping &grouping() const { return *m_grouping; }
    ResultGridMenus &gridMenus() const { return *m_gridMenus; }
    ResultGridExport &gridExport() const { return *m_export; }
    QMenu &refreshMenu() const { return *m_refreshMenu; }

    QAction *addTool(const QString &name, const QString &caption, const QString &icon);
    QAction *toolButton(const QString &name) const;
    // Hides the toolbar, the grid and the grouping, for a face that is not the form's.
    void hide();

private:
    QToolBar *m_toolbar;
    DataGrid *m_grid;
    GridGrouping *m_grouping;
    ResultGridMenus *m_gridMenus;
    std::unique_ptr<QueryResultExportHost> m_exportHost;
    ResultGridExport *m_export;
    QMenu *m_refreshMenu;
};
