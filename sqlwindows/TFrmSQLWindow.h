#pragma once

#include "platform/oracle/script/ScriptStatement.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"
#include "sqlwindows/ScriptBatchRun.h"
#include "sqlwindows/ScriptRunPlan.h"
#include "sqlwindows/SqlTextHistory.h"
#include "sqlwindows/StatementHistoryLog.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

class MemTableLoader;
class QCheckBox;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QueryResultPages;
class SQLExecThreadControl;
class TFrameMonitor;
class TFrameStatistics;
class TFrmQuerySelectResult;
class TTabSheetWj;

// The window in which the user types SQL and PL/SQL and runs it: the statement at the caret, the
// selection or the whole text. Each statement runs on a worker; a single statement shows its rows
// (or its outcome) in the window's one result form, a script gets one result page per query and a
// "Script" log page per stretch of other statements. DBMS_OUTPUT goes to the Output page; the
// window keeps its own history of the texts it ran.
class TFrmSQLWindow : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit TFrmSQLWindow(bool owned = true);
    ~TFrmSQLWindow() override;

    SyntaxEditor *activeEditor() const override { return SMSQLWin; }

    // TaskWindow
    void ExecuteSQL() override;
    void ExecuteNonStop() override;
    void ExecuteCurrentSQL() override;
    void BreakSQL() override;
    bool CanExecuteNonStopCurSQL() const override { return CanExecute(); }

    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double execTimeInSec) override;
    using TFrmMDIChildWithScript::LoadFromFile;
    void LoadFromFile(const QString &fileName) override;

    // Marks the character at the editor offset as the error and puts the caret there.
    void PaintErrorPosition(int errorOffset);
    void ClearUserRangesErrorSQL();

    // The window's text history.
    void PreviousSQL();
    void NextSQL();

    // Selects the statement of the active result page (or of its log's current row) in the editor.
    void LocateSQLRec();

    SyntaxEditor &editor() const { return *SMSQLWin; }
    SyntaxEditor &outputEditor() const { return *SMOutput; }
    QCheckBox &outputEnabled() const { return *CBOutputEnabled; }
    QTabWidget &pageControl() const { return *PageControlSqlWin; }
    QueryResultPages &resultPages() const { return *PCQueryResults; }
    // The result form of single-statement runs; null before the first one and during scripts.
    TFrmQuerySelectResult *singleResult() const { return FrmQuerySelectResult; }
    bool resultAreaVisible() const;
    QString statusText() const;
    const SqlTextHistory &textHistory() const { return FQuerysHistory; }
    // The Statistics and Monitor pages' frames; null until their page was first shown.
    TFrameStatistics *statisticsFrame() const { return frmStatistics; }
    TFrameMonitor *monitorFrame() const { return frmMonitor; }
    int scriptStartLine() const { return AScriptStartLine; }
    int scriptEndLine() const { return AScriptEndLine; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What a run executes: the text taken from the editor and where it lies there.
    struct RunText
    {
        QString editorText; // the whole editor text when the run began
        QString text;
        int editorOffset = 0; // of the text within the editor
        int lineOffset = 0;   // editor line of the text's start, for scripts of a selection
        QList<ScriptStatement> statements;
    };

    void createLayout();
    void createStatusBar();
    bool takeRunText(RunText &run);
    bool prepareDbmsOutput();
    // Each returns false when the run ended early (Break, bind dialog cancelled).
    bool runSingle(const RunText &run);
    bool runScript(const RunText &run);
    // `shown`: the statement's start and outcome reach the status bar (errors always do).
    bool runStatement(TFrmQuerySelectResult &form, const QString &cmd, bool shown);
    void afterStatement(TFrmQuerySelectResult &form, const QString &cmd, bool singleRun);
    // The feedback text of a statement other than a query that succeeded, which also updates the
    // Commit/Rollback state and the objects to refresh after the run.
    QString statementDone(int code, qint64 rowsProcessed, const QString &cmd);

    // A stretch of script statements that need nothing from the user runs in one go on a worker
    // (ScriptBatchRun) while the window logs the outcomes at a steady pace.
    struct BatchEnd
    {
        qsizetype ran = 0;  // the steps that ran, the failing one included
        QString stopError;  // the last error of the stretch
    };
    struct BatchProgress
    {
        TTabSheetWj &page;
        const RunText &run;
        const QList<ScriptStep> &steps;
        qsizetype first; // the stretch's first step; outcomes count from it
        ScriptBatchRun &batch;
        QList<BatchOutcome> backlog = {};
        qsizetype logged = 0;
        int lastLoggedIndex = -1;
        int runningRowIndex = -1; // the step shown as executing, and its log row
        int runningRow = -1;
        double lastSeconds = 0;
        QString lastStatus = {};
        QString stopError = {};
        bool lastFailed = false;
        // Statements logged but not yet in the statement history, which takes them at a pace.
        QList<RanStatement> ranStatements = {};
        QElapsedTimer historyPace = {};
        const ScriptStep &step(int index) const { return steps.at(first + index); }
    };
    // Runs the stretch of steps [first, end) on `page`.
    BatchEnd runBatch(TTabSheetWj &page, const RunText &run, const QList<ScriptStep> &steps, qsizetype first,
                      qsizetype end);
    void showBatchProgress(BatchProgress &progress);
    void logBatchOutcomes(BatchProgress &progress);
    void addToHistory(BatchProgress &progress);
    void setScriptLines(const RunText &run, const ScriptStep &step);
    void finishRun();
    void showOutput(bool runFailed);

    TFrmQuerySelectResult &singleResultForm();
    void prepareResultForm(TFrmQuerySelectResult &form);
    TTabSheetWj &newScriptPage(const ScriptStatement &statement, int index, bool isQuery, const QString &caption);
    struct LogOutcome
    {
        double seconds = 0;
        QString error; // a warning of a statement that ran counts as done
        QString rowsProcessed;
    };
    int appendLogRow(TFrmQuerySelectResult &form, int id, const QString &sql);
    void completeLogRow(TFrmQuerySelectResult &form, int row, int id, const LogOutcome &outcome);
    // A row for a statement that finished before its row was shown, at the script lines set now.
    void appendCompletedLogRow(MemTableLoader &loader, int id, const QString &sql, const LogOutcome &outcome);
    void markPageFailed(TTabSheetWj &page);

    void DoPanelSingleQueryVisible(bool visible);
    void HidePCQueryResults();
    void CloseCurrentResultTab();
    void FreeResultPages();
    void RefreshObjectForRefreshAfterScript();
    void moveCaretToStatement();
    void paintStatementLines();
    void updateHistoryButtons();
    void loadHistoryText(const QString &text);
    void updateCaretInfo(const QsciScintilla &editor);
    void pageShown(int index);

    SyntaxEditor *SMSQLWin;
    SyntaxEditor *SMOutput;
    QTabWidget *PageControlSqlWin;
    QSplitter *SplitterSQLWin;
    QWidget *PanelForMemo;
    QWidget *PanelSingleQuery;
    QueryResultPages *PCQueryResults;
    QToolButton *tbPrevieousSQL;
    QToolButton *tbNextSQL;
    QCheckBox *CBOutputEnabled;
    QWidget *TSStatistics;
    QWidget *TSMonitor;
    TFrameStatistics *frmStatistics = nullptr;
    TFrameMonitor *frmMonitor = nullptr;
    QStatusBar *StatusBarSQLWindow;
    QLabel *m_caretPanel;
    QLabel *m_timePanel;
    QLabel *m_statusPanel;

    bool FExecuteNonStop = false;
    bool FExecuteCurrentSQL = false;
    bool bModifiedForPaintScript = false;
    bool bExecOK = false;
    SqlTextHistory FQuerysHistory;
    int AScriptStartLine = -1;
    int AScriptEndLine = -1;
    bool Last_DBMS_Output_Checked = false;
    QStringList FObjectForRefreshAfterScript;
    TFrmQuerySelectResult *FrmQuerySelectResult = nullptr;
    // The worker of the running statement; null between statements.
    SQLExecThreadControl *SQLExecThread = nullptr;
    // The statements running in one go; null when none do.
    ScriptBatchRun *m_batch = nullptr;
    bool m_scriptFailed = false;
    bool m_locating = false;
    QElapsedTimer m_progressPace;
};
