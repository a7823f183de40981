#pragma once

#include "objects/find/FindLinesQuery.h"
#include "objects/find/FindOptions.h"
#include "objects/find/ObjectSearch.h"
#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QHash>
#include <QPointer>
#include <memory>

class DataGrid;
class FindDetailArea;
class FindResultActions;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class TFindExecThread;
class TFrmPanelFindDbObj;

// "Find Database Objects": searches the data dictionary for a text in object, column, constraint and
// index names, comments, stored source, view texts and scheduler objects. A worker runs the enabled
// kinds on the window's session and the hits arrive in the result grid a kind at a time. Execute
// starts a search, Break (or closing the window) ends it; the rows found so far stay.
class TFrmFindDatabaseObjects : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit TFrmFindDatabaseObjects(bool owned = true);
    ~TFrmFindDatabaseObjects() override;

    SyntaxEditor *activeEditor() const override;

    // TaskWindow
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double ExecTimeInSec) override;

    // The options of a run as the controls show them.
    FindOptions takeOptions() const;
    bool isSearching() const { return FExecuted; }
    QString statusText() const;
    QString timeText() const;

    // The check boxes of the options panel and the kind group, read from and written to
    // "FindDatabaseObjects.ini".
    void LoadSettings();
    void SaveSettings() const;
    static QString settingsFileName();

    void UpdateUsersListCB();
    void SBCollapseClick();
    void setKindBoxes(const std::function<bool(bool checked)> &state);

    // The editor of a detail panel that has the focus; none otherwise.
    void SetCurrentSynMemo(SyntaxEditor *editor);

    // Expands a result row into its detail panels (a row without hit lines does not expand), or
    // collapses the expanded one.
    bool expandRow(int row);
    void collapseRow();
    // The row shown in the detail area; -1 when none.
    int expandedRow() const;
    FindDetailArea &detailArea() const { return *SBSrcCode; }
    FindResultActions &resultActions() const { return *m_resultActions; }

    // The extra search-text rows.
    TFrmPanelFindDbObj *AddPanelForFind();
    void DelPanelForFind(TFrmPanelFindDbObj *p);
    const QList<TFrmPanelFindDbObj *> &extraRows() const { return FListOfPanelFind; }

    QComboBox *CBSearch = nullptr;
    QComboBox *CBAnywhere = nullptr;
    QPushButton *btnSearch = nullptr;
    QWidget *PanelFindDBObjParams = nullptr;
    QComboBox *CBUsersList = nullptr;
    QComboBox *CBStateCondition = nullptr;
    QToolButton *SBCollapse = nullptr;
    QToolButton *SBAddTextToFind = nullptr;
    QCheckBox *CBCaseSensitive = nullptr;
    QCheckBox *CBFindInNames = nullptr;
    QCheckBox *CBFindInSourceCodes = nullptr;
    QPushButton *btnAll = nullptr;
    QPushButton *btnNone = nullptr;
    QPushButton *btnInvert = nullptr;
    // The kind group by box name.
    QHash<QString, QCheckBox *> PanelWithCB;
    MemTable MT_FindDbObj;
    DataGrid *DBGridFindDatabaseObjects = nullptr;
    QStatusBar *StatusBarSQLWindow = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createSearchRow();
    QWidget *createOptionsPanel();
    void createGrid();
    QList<QCheckBox *> settingsBoxes() const;
    void SaveStringForFindInHistory(const QString &text);
    void takeBatches();
    void HandleThreadCompletion();
    void finishRun();
    void resetResultTable();

    bool rowIsExpanded(int row) const;
    void showResultMenu(const QPoint &globalPos);

    ObjectSearch m_search;
    FindLinesQuery m_lines;
    QSplitter *m_gridSplitter = nullptr;
    FindDetailArea *SBSrcCode = nullptr;
    FindResultActions *m_resultActions = nullptr;
    QWidget *m_extraRowsPanel = nullptr;
    QList<TFrmPanelFindDbObj *> FListOfPanelFind;
    std::unique_ptr<TFindExecThread> FindExecThread;
    QString FTextForSearch;
    bool FExecuted = false;
    // Closing broke the run: the window closes once the run has ended.
    bool m_closeWhenRunEnds = false;
    bool bBreakExec = false;
    QPointer<QObject> FCurrentSynMemo;
    QLabel *m_timePanel = nullptr;
    QLabel *m_statusPanel = nullptr;
};

// A new search window in the main window, made active.
TFrmFindDatabaseObjects &ShowFindDatabaseObjects();
