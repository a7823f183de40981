#pragma once

#include "sqlwindows/QueryColumnsInfo.h"
#include "sqlwindows/QuerySelectResult.h"
#include "sqlwindows/ResultEditing.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class DataGrid;
class GridGrouping;
class QAction;
class QActionGroup;
class QMenu;
class ResultDataFace;
class ResultGridExport;
class ResultGridMenus;
class ResultRowViewMenu;
class TFrmDropDownFromGrid;
class QToolBar;
class RecordView;
class SettingsStore;
class TFrmMDIChild;

// The pictures of the statement log's rows (its Picture field).
enum TLogPicture { lpExecuting = 113, lpDone = 94, lpFailed = 95 };

using TProcLocateDMLRec = std::function<void()>;
using TProcClosePage = std::function<void()>;

// The embeddable form that shows what one statement returned; a host parents it into a panel or a
// tab. Two faces by its kind: the data face (tqsrSelect) shows the rows of a query in the grid, or
// one row at a time in the row view, under the toolbar; the statement-log face (tqsrOther) shows
// the log of a script run, one row per statement, which the host fills.
//
// The rows come from `result()` (query, memory table, paging); the host runs the statement (on a
// worker) and then calls InitVisibleFields (done by the worker), UpdateSelectAttrib and
// InitQueryColumnsInfo. While another run uses the same session nothing is fetched or edited here.
class TFrmQuerySelectResult : public QWidget
{
    Q_OBJECT

public:
    TFrmQuerySelectResult(QWidget *owner, TTypeQSelResWnd kind);
    ~TFrmQuerySelectResult() override;

    QuerySelectResult &result() { return m_result; }
    TTypeQSelResWnd TypeQSelResWnd() const { return FTypeQSelResWnd; }
    void SetTypeQSelResWnd(TTypeQSelResWnd kind);

    // The host window: receives status text and timer, and owns the fetch-all flags.
    QPointer<TFrmMDIChild> FrmSQLWindow;
    TProcLocateDMLRec pProcLocateDMLRec;
    TProcClosePage pProcClosePage;

    // Editing off for good: the editing commands, Refresh and the lists are disabled, the grid
    // and every field read-only, and the query writes nothing back.
    // Shows the record count and selection aggregate beside the horizontal scroll bar.
    void ShowExtHorzScrollBar();
    void SetReadOnlyResult();
    bool isReadOnlyResult() const { return m_readOnlyResult; }

    // Grid look, row colours, rows per fetch and fetch-all (these two only while the query is closed).
    void LoadPreferences();
    // After the memory table was opened.
    void UpdateSelectAttrib();
    // Then: the current column's status text will show the dictionary facts of the statement's
    // tables, when the preference asks for them. They are read when a column is first shown.
    void InitQueryColumnsInfo();
    // Sets the status text and passes it to the host.
    void SetStatusText(const QString &text);

    void tbFetchNextPageClick();
    void tbFetchAllRecordsClick();

    // Editing commands of the toolbar; each starts with the common checks (ResultEditing).
    void tbInsertClick();
    void tbDeleteClick();
    // Ctrl+Delete in the grid: the toolbar's Delete after a confirmation, where that button is enabled.
    void deleteRowsByKey();
    void tbPostClick();
    void tbCancelClick();
    void tbCopyRowClick();
    ResultEditing &editing() { return m_editing; }
    // Turns the single-column foreign keys of the queried table into drop-down columns.
    void tbSelectDropdownListsClick();
    // The drop-down list of a grid column, if it has one.
    TFrmDropDownFromGrid *dropDownOf(int column) const { return m_dropDowns.value(column); }

    // Opens the editor of the table's record `record` (0-based) and field: the value editor, the
    // XML editor or the cursor window, reading a placeholder's value from the query.
    void OpenFieldEditor(int record, int field);
    // A click on a cell of the grid or the row view: a second one opens the field editor.
    void cellClicked(int field, int record);

    // The grid's popup menus: filters, sorting and the column commands.
    ResultGridMenus &gridMenus();
    // The row view's popup and its commands.
    ResultRowViewMenu &rowViewMenu()
    {
        rowView();
        return *m_rowViewMenu;
    }
    // The export commands (toolbar's Export menu, the grid popup's Export submenu).
    ResultGridExport &gridExport();

    // Reads the rows again (by hand or on the auto-refresh timer).
    void tbRefreshClick();
    // Auto refresh: the delay of the next start and the timer's interval, in seconds.
    int v_RefreshDelaySec = 45;
    QTimer &TimerRefresh() { return m_timerRefresh; }
    QMenu &PopupMenuRefresh();
    // "Start"/"Stop" of the refresh button's menu.
    void mStartStopAutoRefreshClick();
    void StopTimerRefreshDS();
    void TimerRefreshTimer();
    // Shows the row view in place of the grid ("Row as List").
    void SetRowView(bool on);
    // "Find Column": asks for a column among the grid's captions and goes to it (FindColumn).
    void ShowFindColumnWnd();
    // Selects and focuses the column of the field `name` in the row view while it shows, else in the
    // grid; a hidden or unknown one only sets the status text.
    void FindColumn(const QString &name);

    // The data face's parts; asking for one makes the face.
    DataGrid &DBGridSelectResult();
    GridGrouping &grouping();
    RecordView &DBVertGridSelectResult() { return rowView(); }
    DataGrid &DBGridDML() { return logGrid(); }
    MemTable &MTDMLSQL() { return m_log; }
    QToolBar &tbarSelectButtons();
    QAction *toolButton(const QString &name);

Q_SIGNALS:
    // A log row's Status or SQL text, to be shown read-only in the SQL text editor.
    void showText(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncRowViewEditButtons();
    void createToolbarPopup(QToolBar &toolbar);
    // The data face is made when first wanted: a log page never shows it.
    ResultDataFace &dataFace();
    void createToolbar();
    void connectDataFace();
    void loadDataFacePreferences(const SettingsStore &settings);
    void createLog();
    void createLinksMenu(QAction &links);
    // The row view is made when first wanted: most results never show it.
    RecordView &rowView();
    bool rowViewShown() const;
    // So is the statement log's grid: only log pages show it.
    DataGrid &logGrid();
    bool logGridShown() const;
    void loadLogGridPreferences(const SettingsStore &settings);
    void UpdateFetchButtons();
    // Shows the grid, the grouped rows or the row view, with the group panel when it is on.
    void UpdateDataFace();
    void UpdateEditing();
    // Whether the user may change the rows now.
    bool CanEdit() const;
    void ShowTimerAndRows();
    void FormClose();
    // The grid and the row view, where made, let go of the query's rows.
    void detachRows();
    void logButtonClicked(const QModelIndex &index);
    void createRefreshMenu();
    void clearDropDowns();
    void ShowColumnStatus(int field, QueryColumnsInfo::TypeForm form);
    void fillRefreshDelays();

    QuerySelectResult m_result;
    ResultEditing m_editing{m_result};
    QTimer m_timerRefresh;
    QPointer<QActionGroup> m_delayItems; // the refresh menu's delay items, rebuilt as it shows
    MemTable m_log;
    TTypeQSelResWnd FTypeQSelResWnd = tqsrUnknown;
    std::unique_ptr<ResultDataFace> m_face;
    RecordView *m_rowView = nullptr;
    DataGrid *m_logGrid = nullptr;
    ResultRowViewMenu *m_rowViewMenu = nullptr;
    QueryColumnsInfo m_columnsInfo;
    QString m_columnsInfoSql; // the statement whose facts are still to be read
    OracleQuery QDropdownColumnInfo;
    OracleQuery QLookupCursor; // the referenced rows of one key (QCursor names a Qt class)
    QHash<int, TFrmDropDownFromGrid *> m_dropDowns; // owned by the form
    bool m_closed = false;
    bool m_readOnlyResult = false;
};
