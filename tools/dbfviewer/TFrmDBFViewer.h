#pragma once

#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"
#include "sqlwindows/export/GridExportHost.h"

#include <memory>

class DataGrid;
class DbfTable;
class GridGrouping;
class QAction;
class QCheckBox;
class QLabel;
class QToolBar;
class RecordView;
class ResultGridExport;
class ResultGridMenus;

// "DBF Viewer": one DBF table in an editable grid (or one row as a list). Every posted or deleted
// row goes straight to the file, to the record it was read from; the grid exports in every format
// of the result grid.
class TFrmDBFViewer : public TFrmMDIChildWithScript, private GridExportHost
{
    Q_OBJECT

public:
    TFrmDBFViewer();
    ~TFrmDBFViewer() override;

    SyntaxEditor *activeEditor() const override { return nullptr; }
    void LoadPreferences() override;
    bool showsSessionNumber() const override { return false; }
    void SetStatusBarStatus(const QString &msg) override;
    // Opens the file: caption, window-list entry and file watch follow it; an error is shown and
    // leaves the window empty.
    void LoadFromFile(const QString &FileName) override;

    void tbInsertClick();
    void tbDeleteClick();
    void tbPostClick();
    void tbCancelClick();
    void tbCopyRowClick();
    void tbTransposeClick(bool asList);
    void CBOEMClick();
    // A click on a cell; a second one on the same field and record within 400 ms opens the value
    // editor (for fields with an edit button or of a text kind). `atMs` is a monotonic time.
    void cellClicked(int field, int record, qint64 atMs);

    DbfTable *DbfDSet() const { return m_dbf.get(); }
    MemTable SmartQuery;
    DataGrid *DBGridSelectResult;
    RecordView *DBVertGridSelectResult;
    QToolBar *tbarSelectButtons;
    QCheckBox *CBOEM;
    QLabel *StatusPanelFile;
    QLabel *StatusPanelRows;
    QLabel *StatusPanelField;
    ResultGridExport &gridExport() const { return *m_export; }
    ResultGridMenus &gridMenus() const { return *m_gridMenus; }

private:
    // The export's window side: the table and keys of an SQL export come from "Export To Table".
    DataGrid &exportGrid() override { return *DBGridSelectResult; }
    QWidget &exportWindow() override { return *this; }
    void prepareExport(TFrmGridExportSettings &, TwjExportType) override {}
    bool completeExport(GridExportOptions &options) override;

    QAction *addTool(const QString &name, const QString &caption, const QString &icon);
    void createToolbar();
    void openRows();
    void SmartQueryAfterOpen();
    void showFieldStatus(int field);
    void openFieldEditor(int field, int record);
    void updateEditButtons();
    bool rowAsList() const;

    std::unique_ptr<DbfTable> m_dbf;
    GridGrouping *m_grouping;
    ResultGridMenus *m_gridMenus;
    ResultGridExport *m_export;
    QAction *m_post = nullptr;
    QAction *m_cancel = nullptr;
    QAction *m_transpose = nullptr;
};
