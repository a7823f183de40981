#pragma once

#include "platform/oracle/session/SessionRuns.h"
#include "plsql/debug/DebugController.h"
#include "plsql/testwindow/TestParams.h"
#include "plsql/testwindow/TestScriptFile.h"
#include "plsql/testwindow/WatchList.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>

class DataGrid;
class DebugClock;
class MemTable;
class QAction;
class QCheckBox;
class QTableWidget;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTreeView;
class WatchListModel;
class SQLExecThreadControl;
class SafeHtmlView;
class TFrameProfiler;
class TFrameStatistics;
class TFrmQuerySelectResult;
class TestParamsModel;

// The window that runs one PL/SQL block or SQL statement, the test script, with typed bind
// parameters on a session of its own, and shows what it wrote to DBMS_OUTPUT and to the web
// toolkit's page. A run goes to a statement worker, so Break and the rest of the program stay
// live; a query's rows appear beside the parameters. The script, its parameters and its watches
// are kept in a test-script file.
class TFrmTestWindow : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit TFrmTestWindow(const QString &caption);
    ~TFrmTestWindow() override;

    // The new-window text: a commented declare/begin/end skeleton.
    static QStringList TestTemplate();

    // TaskWindow and the script-window protocol
    SyntaxEditor *activeEditor() const override { return SMSQLWin; }
    QsciScintilla *GetActiveSynMemo() const override;
    bool BareNamesAreLocalRoutines() const override { return true; }
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double execTimeInSec) override;
    using TFrmMDIChildWithScript::LoadFromFile;
    void LoadFromFile(const QString &fileName) override;
    int GetSaveTextToFileFormatID() const override;
    std::optional<QList<BackupVariable>> backupVariables() const override;
    void restoreBackupVariables(const QList<BackupVariable> &variables) override;

    // Parameters
    void ScanTestScriptVariables();
    void ScanTestScriptVariablesFromQParams(const QStringList &columns, const QList<QVariantList> &argumentRows);
    const TestParams &params() const { return m_params; }
    TestParamsModel &paramsModel() const { return *m_paramsModel; }
    std::vector<TestWatchRow> &watches() { return m_watchList.rows(); }
    // After the watch rows were replaced from outside (a file, a restored session).
    void watchesReplaced();

    // Parts a user sees, for the tests and the main window.
    SyntaxEditor &SMSQLWinEditor() const { return *SMSQLWin; }
    SyntaxEditor &outputEditor() const { return *SMOutput; }
    SyntaxEditor &htpEditor() const { return *SynMemoHtpOutput; }
    SafeHtmlView &htpView() const { return *HtmlViewer1; }
    QCheckBox &dbmsOutputEnabled() const { return *CBDBMSOutputEnabled; }
    QCheckBox &htpOutputEnabled() const { return *CBHtpOutputEnabled; }
    QTabWidget &pages() const { return *PCTestScript; }
    TFrameProfiler &profilerPage() const { return *frmProfiler; }
    QTableView &paramsGrid() const { return *DBGridParams; }
    TFrmQuerySelectResult *selectResult() const { return FrmQuerySelectResult; }
    QString statusText() const;
    QString timerText() const;
    const QString &lastError() const { return ExcMsg; }
    bool isRunning() const { return m_running != nullptr; }

    // The debugger: its run, the clock of its waits (tests give a manual one before a run), its
    // actions, pages and grids.
    DebugController &debugController() const { return *m_debug; }
    void setDebugClock(DebugClock &clock);
    QAction &debugAction(const char *name) const;
    QTabWidget &debugPages() const { return *PCDebug; }
    SyntaxEditor *debugPageEditor(int page) const;
    QTableWidget &callStackGrid() const { return *DBGridCallStack; }
    DataGrid &breakpointsGrid() const { return *DBGridBreakpoints; }
    MemTable &breakpointsTable() const { return *MT_Breakpoints; }
    // The 0-based editor line of the current stop on the current debug page; -1 when none.
    int currentDebugLine() const { return FCurrentLine; }
    SyntaxEditor *currentDebugEditor() const { return CurrentDebugEditor; }
    // The pop-up menu of the debug pages' tabs (Close Page, Close All Other Pages).
    QMenu &debugPageMenu() const { return *PMTestTabPage; }

    // The watch list (TFrmTestWindowWatches.cpp).
    QTreeView &watchGrid() const { return *DBGridWatchList; }
    WatchListModel &watchModel() const { return *m_watchModel; }
    QMenu &watchMenu() const { return *PMWatchList; }
    // Round trips of the last refresh's reads.
    int lastWatchRoundTrips() const { return m_lastWatchRoundTrips; }
    // Reads one variable's value (an element's index expression evaluated) on the debugger's
    // worker; `read` gets the value or the error's text on the GUI thread. False when no run is
    // stopped.
    using ValueRead = std::function<void(const QString &value, const QString &error)>;
    bool GetVariableValueFromScript(const QString &name, const QString &format, ValueRead read);
    // Assigns a value in the stopped program; with `readBack` a watch of that name reads it again.
    void SetVariableNewValue(const QString &name, const QString &value, bool readBack);

    // The debugger's entry points of the editor menu and hint (TFrmTestWindowVariables.cpp).
    bool IsVariableFromCursor() override;
    bool IsVariableInWatches() override;
    void AddVariableFromCursor() override;
    void RemoveVariableFromCursor() override;
    void SetVariableFromCursor() override;
    bool GetVariableHint(SyntaxEditor &editor, int token, std::function<void(const QString &)> show) override;
    QFrame &setVariablePanel() const { return *PanelSetVariable; }

protected:
    QString fileTextOf(const QsciScintilla &editor) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void SetSession(OracleSession &session) override;

private:
    void createLayout();
    QWidget *createScriptPage();
    QWidget *createParamsPage();
    QWidget *createDbmsOutputPage();
    QWidget *createHtpOutputPage();
    void createStatusBar();
    void showParamsMenu(const QPoint &position);
    void postParamsEdit();
    // The Value ellipsis: a cursor's rows, else the value's editor.
    void DBGridParamsColumns3EditButtonClick(int rowIndex);
    void updateCaretInfo(const QsciScintilla &editor);

    // "Execute with profiler": the run between the profiler's start and stop, then its new run shown.
    void SBExecuteWithProfilerClick();
    void startProfiler();
    void stopProfiler();
    // One run: bind, connect, prepare the outputs, run on the worker; false when it failed.
    bool InternalExecuteTestWindow(const QString &script);
    // The end of every run: outputs, commit state, the session's fate, the out values, Execute on.
    void Debug_off(const SqlCommand *script);

    // Debugging (TFrmTestWindowDebug.cpp)
    void createDebugger();
    // The debug commands' keys from the preferences' hot-key table.
    void InitHotKeys();
    QWidget *createCallStackPage();
    QWidget *createBreakpointsPage();
    void actStartDebuggerExecute();
    void debugCommand(DebugController::Command command);
    void EnableDebugBtn(bool AValue);
    void onDebugStopped(const DebugStop &stop);
    void onDebugEnded(const DebugRunEnd &end);
    void Show_CallStack(const std::vector<DebugCallStackRow> &rows);
    void UpdateBreakpointsWindow(const std::vector<DebugBreakpointRow> &rows);
    void breakpointRowToggled(int row, bool active);
    // The window's breakpoint a row of the Breakpoints grid shows, else its global one; the row's
    // messages ("Line is not available") are shown when it names neither.
    struct RowBreakpoint
    {
        const TBreakPointWj *own = nullptr;
        const TGlobBreakPointWj *global = nullptr;
    };
    std::optional<RowBreakpoint> breakpointOfRow(int row) const;
    // A row's unit and server line; none after "Line is not available" when the line is no number.
    struct BreakpointRowPlace
    {
        QString type;
        QString owner;
        QString name;
        int line = 0;
    };
    std::optional<BreakpointRowPlace> breakpointRowPlace(int row) const;
    void setRowChecked(int row, bool checked);
    // The grid row (view order) that shows the place now; none when it is gone.
    std::optional<int> breakpointGridRow(const BreakpointRowPlace &place) const;
    // The places of the rows; empty after "Line is not available" for one of them.
    QList<BreakpointRowPlace> breakpointRowPlaces(const QList<int> &rows) const;
    void forEachBreakpointRow(const QList<BreakpointRowPlace> &places,
                              const std::function<void(int row, const RowBreakpoint &)> &action);
    // The selected rows in view order, else the current one.
    QList<int> selectedBreakpointRows() const;
    void deleteBreakpointRows(const QList<BreakpointRowPlace> &places);
    bool waitForDebuggerCall();
    // The debug page of a breakpoint row; none (after its message) when the row has no page.
    std::optional<int> FindPageForCurrentBreakpoint(int row) const;
    void DBGridBreakpointsDblClick(int row);
    // Shows debug page `page` at `line` as the server counts it (a trigger's header lines above).
    void showServerLine(int page, int line);
    void deleteSelectedBreakpoint();
    void deleteAllBreakpoints();
    void setAllBreakpointsEnabled(bool enable);
    // Shows the unit's page, reading its source on the main session; false when another run holds
    // that session, the page saying its source is read when the session is free.
    bool ActivatePage(int nameSpace, const QString &owner, const QString &name);
    // Shows the stop's source once no run holds the main session, if the run is still at that stop.
    void showStopSourceWhenFree(const DebugStop &stop);
    QString GetObjText(int nameSpace, const QString &owner, const QString &name, QString &objectType, int &lineOffset);
    void GotoCursor(int ALine);
    void ScrollToCursor(SyntaxEditor &editor, int ALine, bool WithFocus);
    void setUpDebugEditor(SyntaxEditor &editor);
    void debugGutterClicked(SyntaxEditor &editor, int margin, int line);
    void paintDebugMarks(SyntaxEditor &editor);
    void paintAllDebugMarks();
    void actExecuteSQLInDebugSessionExecute();
    // Closing during a debug run ends the run; the window goes once no worker uses its sessions.
    void closeWhenRunHasEnded();
    void replaceLeftSession(OracleSession *session);
    void releaseLeftSession(OracleSession *session);
    void createDebugPageMenu();
    // A unit page may be closed unless the program stopped in it; the script page stays.
    bool isClosableDebugPage(int index) const;
    void closeDebugPage(int index);
    void mCloseTestTabPageClick();
    void Closeallotherpages1Click();
    // A page that shows the source of a unit the program stopped in.
    struct DebugPage
    {
        QWidget *page = nullptr;
        SyntaxEditor *editor = nullptr;
        int nameSpace = 0;
        QString owner;
        QString name;
        QString typeText; // "PACKAGE BODY" ...
        TObjectTypeWj type = wjUnknown;
        int LineOffset = 0; // a trigger's header lines above its first server line
        bool bSrcOld = false;
    };
    const DebugPage *pageOfEditor(const SyntaxEditor &editor) const;

    // Watches (TFrmTestWindowWatches.cpp)
    QWidget *createWatchListPage();
    static bool formatColumnShown();
    static void storeFormatColumnShown(bool shown);
    int addWatch(const QString &name);
    void deleteWatchRows(std::vector<int> rows);
    void selectWatch(const QString &id);
    QString currentWatchId() const;
    // The unit whose package-level values are read first: the current page's, when it has one.
    std::optional<DebugUnitRef> currentDebugUnit() const;
    void RefreshVariablesValues();
    void MT_WatchListBeforePost(int row, const QString &valueBefore);
    void DBGridWatchListColumns2EditButtonClick(int row);
    void assignAndRead(const QString &name, const QString &value, const QString &watchId, const QString &format);
    void storeWatchValue(const QString &watchId, const QString &value);
    void createSetVariablePanel();
    void ShowPanelSetVariable(const QString &AVariableName, int ALeft, int ATop);
    void SetValue1Click();
    // The editor the variable entry points work on: the shown debug page's, or the output's.
    SyntaxEditor *variablesEditor() const;
    // The identifier token at the active editor's selection start and its text; -1 when none.
    int variableTokenAtCaret(QString &text) const;
    bool TargetSessionCanDisconnect() const;
    void connectTargetSession();
    void connectDebugSession();
    void logOn(OracleSession &session, const QString &what);
    // Says why a run could not start (a Break only in the status bar) and notes it for Debug_off.
    void reportFailedStart(const std::exception &error);

    void Start_DBMS_Output();
    void Start_HTP_Output();
    void Extract_DBMS_Output();
    void Extract_HTP_Output();
    void renderHtp();

    void ShowSelectResult(double timeOfExecution);
    void HideSelectResult();

    TestParams m_params;
    WatchList m_watchList;
    TestParamsModel *m_paramsModel;

    QString ExcMsg;
    // The last run was broken off: its statement changed nothing that counts for Commit and Rollback.
    bool m_runCancelled = false;
    // Said when a broken debug run ends: the session that held uncommitted work had to be replaced.
    QString m_lostWorkNotice;
    bool Last_DBMS_Output_Checked = false;
    int LastFrmQuerySelectResultWidth = -1;
    int m_lastSqlFunctionCode = 0;
    SQLExecThreadControl *m_running = nullptr;

    SyntaxEditor *SMSQLWin;
    SyntaxEditor *SMOutput;
    SyntaxEditor *SynMemoHtpOutput;
    QTabWidget *PCTestScript = nullptr;
    QTabWidget *PCVariables = nullptr;
    QSplitter *PanelParamsAndResult = nullptr;
    QTableView *DBGridParams = nullptr;
    QCheckBox *CBDBMSOutputEnabled = nullptr;
    QCheckBox *CBHtpOutputEnabled = nullptr;
    QComboBox *CBHTPOutputFormat = nullptr;
    SafeHtmlView *HtmlViewer1 = nullptr;
    TFrameStatistics *frmStatistics = nullptr;
    TFrameProfiler *frmProfiler = nullptr;
    bool bRunWithProfiler = false;
    TFrmQuerySelectResult *FrmQuerySelectResult = nullptr;
    QStatusBar *StatusBarSQLWindow = nullptr;
    QLabel *m_caretPanel = nullptr;
    QLabel *m_timerPanel = nullptr;
    QLabel *m_statusPanel = nullptr;

    // The short output statements on the target session.
    OracleSql QTarget;

    OracleSession *DEBUG_SESSION;
    DebugController *m_debug = nullptr;
    // Marks the target session running for the whole of a debug run.
    std::optional<SessionRunScope> m_debugRun;
    int m_stopCount = 0; // the debug stops so far, so that a late source read knows its stop is gone
    std::vector<DebugPage> m_debugPages;
    QTabWidget *PCDebug = nullptr;
    QTableWidget *DBGridCallStack = nullptr;
    MemTable *MT_Breakpoints = nullptr;
    DataGrid *DBGridBreakpoints = nullptr;
    QMenu *PMTestTabPage = nullptr;
    QAction *mCloseTestTabPage = nullptr;
    QAction *Closeallotherpages1 = nullptr;
    SyntaxEditor *CurrentDebugEditor = nullptr;
    WatchListModel *m_watchModel = nullptr;
    QTreeView *DBGridWatchList = nullptr;
    QMenu *PMWatchList = nullptr;
    QAction *miWatchListFormat1 = nullptr;
    QSplitter *SplitterCallStack = nullptr;
    QPoint m_watchMenuPoint;
    QFrame *PanelSetVariable = nullptr;
    QLineEdit *ENewValue = nullptr;
    int m_lastWatchRoundTrips = 0;
    int FCurrentLine = -1;
    QTimer m_debugMarksDelay;
    bool m_waitingForDebugger = false;
    bool m_closeWhenRunEnds = false;
};
