/*
 * Runs the SQL text of an editor window on its Oracle session and shows what came back. ExecuteSQL
 * picks the text, splits it, and passes it to runSingle or runScript; both reach the server
 * through runStatement, while stretches of batchable script steps go through runBatch. Outcomes
 * land in a result form, in script log rows and in the status bar. Line and character offsets tie
 * each outcome to its place in the editor until the text is edited. BreakSQL can step in during a
 * run, finding the running work through SQLExecThread or m_batch.
 */
#include "sqlwindows/TFrmSQLWindow.h"

#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/objects/StatementFeedback.h"
#include "core/editor/EditorHelpers.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/StatementText.h"
#include "core/text/FeedbackTexts.h"
#include "core/text/QuantityTexts.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/SingleTableSelect.h"
#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/SessionBusy.h"
#include "sqlwindows/BindVariablesPrompt.h"
#include "sqlwindows/BreakUntilDone.h"
#include "sqlwindows/QueryResultPages.h"
#include "sqlwindows/SQLExecThreadControl.h"
#include "sqlwindows/ScriptBatchRun.h"
#include "sqlwindows/ScriptRunPlan.h"
#include "sqlwindows/StatementHistoryLog.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/statistics/TFrameMonitor.h"
#include "sqlwindows/statistics/TFrameStatistics.h"

#include <QApplication>
#include <optional>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lines from the first to the last that hold more than white space (at least one), read line
// by line: a script of thousands of statements is not copied out of the editor for it.
int filledLineSpan(const QsciScintilla &editor)
{
    int first = 0;
    int last = editor.lines() - 1;
    while (first < last && editor.text(first).trimmed().isEmpty())
        ++first;
    while (last > first && editor.text(last).trimmed().isEmpty())
        --last;
    return std::max(1, last - first + 1);
}

const QString kExecuting = QStringLiteral("Executing...");
const QString kCancelled = QStringLiteral("Execution was cancelled by user");
const QString kErrorStyle = QStringLiteral("StyleSQLTextError");

// Read afresh for each run, so a changed preference takes effect at the next statement without
// reopening the window.
FieldTextForm preferredTextForm()
{
    const SettingsStore &prefs = Preferences();
    return {prefs.boolean(QStringLiteral("CBFieldsAsString")), prefs.boolean(QStringLiteral("CBSQLWindowTrimFixedChar"))};
}

// The marker that paints the lines of the statement being run or located.
constexpr int kStatementLinesMarker = 20;
const QColor kStatementLinesColor(0xB9, 0xD1, 0xEA);

// Fields of the statement log.
enum LogField { lfID, lfPicture, lfStatus, lfSQL, lfTime, lfRowsProcessed, lfStartLine, lfEndLine, lfHaveError };

// How often a script run shows its progress (caret, status) while statements run faster than that.
constexpr int kProgressPaceMs = 40;
// How often a script run logs the outcomes of statements that run in one go.
constexpr int kLogPaceMs = 10;
// How often it hands them to the statement history, which keeps only the newest few hundred.
constexpr int kHistoryPaceMs = 1000;

// SQL function codes.
constexpr int kInsert = 3, kSelect = 4, kUpdate = 5, kDelete = 9, kMerge = 189;

// Statements whose feedback counts the rows they processed.
bool isRowCountCode(int code)
{
    return code == kInsert || code == kUpdate || code == kDelete || code == kMerge;
}

// ORA-01013 is Oracle's answer to a cancelled call. DoPanelSingleQueryVisible uses this test to
// show a quiet status text instead of an error dialog.
bool isCancelText(const QString &error)
{
    return error.contains(QLatin1String("ORA-01013"));
}

// Errors that belong in the status bar and not in a dialog. The test looks for the code inside the
// message, so a longer text that contains one of them also matches.
bool isStatusOnlyError(const QString &error)
{
    return error.contains(QLatin1String("ORA-06543")) || error.contains(QLatin1String("ORA-24344"));
}

} // namespace

// The editors are made in the initializer list because createLayout puts them into the pages.
// createLayout in turn makes CBOutputEnabled, so the output preference can be applied only after
// it.
TFrmSQLWindow::TFrmSQLWindow(bool owned)
    : TFrmMDIChildWithScript(QStringLiteral("SQL Window"), cftInSecondThread, owned)
    , SMSQLWin(new SyntaxEditor)
    , SMOutput(new SyntaxEditor)
{
    setObjectName(QStringLiteral("FrmSQLWindow"));
    sWindowCaptionFull = QStringLiteral("SQL Window - ");
    sWindowCaptionShort = QStringLiteral("S - ");
    SetPanelCaption(QString(), false);
    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    SMOutput->setObjectName(QStringLiteral("SMOutput"));
    createLayout();
    createStatusBar();
    SetCanAddDelComments(true);
    InitSynMemoEvents(*SMSQLWin, true);
    InitSynMemoEvents(*SMOutput, false);
    SMSQLWin->markerDefine(QsciScintilla::Background, kStatementLinesMarker);
    SMSQLWin->setMarkerBackgroundColor(kStatementLinesColor, kStatementLinesMarker);
    const bool outputByDefault = Preferences().boolean(QStringLiteral("CBOracleOutputEnabled"));
    CBOutputEnabled->setChecked(outputByDefault);
    // Starts equal to the check box. If the default is on and the user unchecks the box before the
    // first run, prepareDbmsOutput still sees a change and switches the output off on the server.
    Last_DBMS_Output_Checked = outputByDefault;
    for (SyntaxEditor *editor : {SMSQLWin, SMOutput})
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
            // A bulk edit can move the caret many times; the position text is not worked out for
            // those moves.
            if (!editor->isBulkEditing())
                updateCaretInfo(*editor);
        });
    // Only an edit of the SQL text moves statements away from the lines the results remember.
    connect(SMSQLWin, &QsciScintilla::textChanged, this, [this] {
        // From here on the remembered lines may point at other text, so LocateSQLRec and
        // paintStatementLines do nothing until ExecuteSQL clears the flag at the start of the next
        // run.
        bModifiedForPaintScript = true;
        SMSQLWin->markerDeleteAll(kStatementLinesMarker);
    });
    SetCanExecute(true);
}

TFrmSQLWindow::~TFrmSQLWindow() = default;

// The order of the pages matters: showOutput finds the Output page by its index, 1. Moving or
// inserting a tab before it means changing that index too.
void TFrmSQLWindow::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControlSqlWin = new QTabWidget(this);
    PageControlSqlWin->setObjectName(QStringLiteral("PageControlSqlWin"));
    PageControlSqlWin->setTabPosition(QTabWidget::South);
    layout->addWidget(PageControlSqlWin, 1);

    // "SQL": the editor with the history buttons, and below it the result area.
    auto *TSSQL = new QWidget;
    TSSQL->setObjectName(QStringLiteral("TSSQL"));
    auto *sqlLayout = new QVBoxLayout(TSSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    SplitterSQLWin = new QSplitter(Qt::Vertical, TSSQL);
    SplitterSQLWin->setObjectName(QStringLiteral("SplitterSQLWin"));
    SplitterSQLWin->setChildrenCollapsible(false);
    sqlLayout->addWidget(SplitterSQLWin);

    PanelForMemo = new QWidget;
    PanelForMemo->setObjectName(QStringLiteral("PanelForMemo"));
    auto *memoLayout = new QHBoxLayout(PanelForMemo);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->setSpacing(0);
    memoLayout->addWidget(SMSQLWin, 1);
    auto *tbarPrevNextSQL = new QToolBar(PanelForMemo);
    tbarPrevNextSQL->setObjectName(QStringLiteral("tbarPrevNextSQL"));
    tbarPrevNextSQL->setOrientation(Qt::Vertical);
    const auto historyButton = [this, tbarPrevNextSQL](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(tbarPrevNextSQL);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(caption);
        button->setIcon(style()->standardIcon(icon));
        // Both buttons start disabled, since there is no history to step through yet;
        // updateHistoryButtons enables them as texts are added or visited.
        button->setEnabled(false);
        tbarPrevNextSQL->addWidget(button);
        return button;
    };
    tbPrevieousSQL = historyButton("tbPrevieousSQL", QStringLiteral("Previous SQL"), QStyle::SP_ArrowLeft);
    tbNextSQL = historyButton("tbNextSQL", QStringLiteral("Next SQL"), QStyle::SP_ArrowRight);
    connect(tbPrevieousSQL, &QToolButton::clicked, this, &TFrmSQLWindow::PreviousSQL);
    connect(tbNextSQL, &QToolButton::clicked, this, &TFrmSQLWindow::NextSQL);
    memoLayout->addWidget(tbarPrevNextSQL);
    SplitterSQLWin->addWidget(PanelForMemo);

    PanelSingleQuery = new QWidget;
    PanelSingleQuery->setObjectName(QStringLiteral("PanelSingleQuery"));
    auto *singleLayout = new QVBoxLayout(PanelSingleQuery);
    singleLayout->setContentsMargins(0, 0, 0, 0);
    PCQueryResults = new QueryResultPages(PanelSingleQuery);
    // runScript and runBatch hold references to pages while statements run, so a page must not be
    // closed under them; closing waits until the window can execute again.
    PCQueryResults->mayClosePages = [this] { return CanExecute(); };
    // While all records of a result are being fetched, the page has to stay the current one.
    PCQueryResults->mayChangePage = [this] { return !FetchAllRecordsStarted; };
    PCQueryResults->hide();
    singleLayout->addWidget(PCQueryResults);
    connect(PCQueryResults, &QueryResultPages::emptied, this, &TFrmSQLWindow::HidePCQueryResults);
    // Choosing another result page leads the caret back to the statement that produced it.
    connect(PCQueryResults, &QTabWidget::currentChanged, this, [this] { LocateSQLRec(); });
    SplitterSQLWin->addWidget(PanelSingleQuery);
    SplitterSQLWin->setStretchFactor(1, 1);
    PanelSingleQuery->hide();
    PageControlSqlWin->addTab(TSSQL, QStringLiteral("SQL"));

    // "Output": DBMS_OUTPUT of the runs.
    auto *TSOutput = new QWidget;
    TSOutput->setObjectName(QStringLiteral("TSOutput"));
    auto *outputLayout = new QVBoxLayout(TSOutput);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    auto *PanelOutputControl = new QWidget(TSOutput);
    PanelOutputControl->setObjectName(QStringLiteral("PanelOutputControl"));
    auto *controlLayout = new QHBoxLayout(PanelOutputControl);
    controlLayout->setContentsMargins(4, 2, 4, 2);
    CBOutputEnabled = new QCheckBox(QStringLiteral("Enabled"), PanelOutputControl);
    CBOutputEnabled->setObjectName(QStringLiteral("CBOutputEnabled"));
    auto *btnOutputClear = new QPushButton(QStringLiteral("Clear"), PanelOutputControl);
    btnOutputClear->setObjectName(QStringLiteral("btnOutputClear"));
    connect(btnOutputClear, &QPushButton::clicked, SMOutput, &QsciScintilla::clear);
    auto *SBSaveOutput = new QToolButton(PanelOutputControl);
    SBSaveOutput->setObjectName(QStringLiteral("SBSaveOutput"));
    SBSaveOutput->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SBSaveOutput->setToolTip(QStringLiteral("Save"));
    connect(SBSaveOutput, &QToolButton::clicked, this, [this] {
        if (!DM_Dlg)
            return;
        // The dialog is shared, so whatever extension, name or filter its last user left in it is
        // cleared first.
        SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
        dialog.DefaultExt.clear();
        dialog.FileName.clear();
        dialog.Filter.clear();
        if (!dialog.Execute(this))
            return;
        // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
        // writing or committing fails, a file that was already there keeps its content.
        QSaveFile file(dialog.FileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(SMOutput->text().toUtf8()) < 0 || !file.commit())
            ShowErrorMsg(QStringLiteral("Cannot write the file %1: %2").arg(dialog.FileName, file.errorString()));
    });
    controlLayout->addWidget(CBOutputEnabled);
    controlLayout->addWidget(btnOutputClear);
    controlLayout->addWidget(SBSaveOutput);
    controlLayout->addStretch(1);
    outputLayout->addWidget(PanelOutputControl);
    outputLayout->addWidget(SMOutput, 1);
    PageControlSqlWin->addTab(TSOutput, QStringLiteral("Output"));

    // "Statistics" and "Monitor": their frames are made when the page is first shown.
    for (QWidget **page : {&TSStatistics, &TSMonitor}) {
        *page = new QWidget;
        (new QVBoxLayout(*page))->setContentsMargins(0, 0, 0, 0);
    }
    TSStatistics->setObjectName(QStringLiteral("TSStatistics"));
    TSMonitor->setObjectName(QStringLiteral("TSMonitor"));
    PageControlSqlWin->addTab(TSStatistics, QStringLiteral("Statistics"));
    PageControlSqlWin->addTab(TSMonitor, QStringLiteral("Monitor"));
    // Connected after the tabs are added, because adding the first tab to a QTabWidget already
    // changes the current index and would call pageShown while the window is still being built.
    connect(PageControlSqlWin, &QTabWidget::currentChanged, this, &TFrmSQLWindow::pageShown);
    PageControlSqlWin->setCurrentIndex(0);
}

void TFrmSQLWindow::createStatusBar()
{
    StatusBarSQLWindow = CreateWindowStatusBar();
    m_caretPanel = AddStatusPanel(*StatusBarSQLWindow, 220);
    m_timePanel = AddStatusPanel(*StatusBarSQLWindow, 120);
    m_statusPanel = AddStatusMessagePanel(*StatusBarSQLWindow, 50);
}

void TFrmSQLWindow::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    updateCaretInfo(*SMSQLWin);
    SMSQLWin->setFocus();
}

// Makes the Statistics and Monitor frames at the first visit, so a window where nobody opens those
// pages does not pay for them. Other methods must therefore test frmStatistics and frmMonitor for
// null.
void TFrmSQLWindow::pageShown(int index)
{
    completion().hideDropDown();
    QWidget *page = PageControlSqlWin->widget(index);
    if (page == TSStatistics && !frmStatistics) {
        // The frame receives a function and not a fixed number, so the SID is looked up at the
        // moment the frame asks for it.
        frmStatistics = new TFrameStatistics([this] {
            InitSID(*OraSession1);
            return CurrentSID();
        }, TSStatistics);
        TSStatistics->layout()->addWidget(frmStatistics);
        // The preference only sets the starting state of the box. Later visits skip this block and
        // keep what the user chose.
        frmStatistics->enabledBox().setChecked(Preferences().boolean(QStringLiteral("CBOracleStatisticsEnabled")));
        frmStatistics->LoadPreferences();
    }
    if (page == TSMonitor) {
        if (!frmMonitor) {
            frmMonitor = new TFrameMonitor(TSMonitor);
            TSMonitor->layout()->addWidget(frmMonitor);
            frmMonitor->InitFrame();
            frmMonitor->LoadPreferences();
        }
        // Passed at each visit and not just at creation, so a frame made earlier gets the SID that
        // holds now.
        frmMonitor->setSID(CurrentSID());
        frmMonitor->PageShown();
    }
}

// Plain F5 refreshes the monitor when its page is in front. On the other pages it opens an explain
// plan for the SQL editor's text, even if the Output page is showing. F5 with a modifier goes on
// to the base class.
void TFrmSQLWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (frmMonitor && PageControlSqlWin->currentWidget() == TSMonitor)
            frmMonitor->RefreshInfo();
        else
            ExplainPlans::get().NewExplainPlanWndFromSynMemo(*SMSQLWin, QString());
        event->accept();
        return;
    }
    TFrmMDIChildWithScript::keyPressEvent(event);
}

// Called for each caret move in either editor; the label is touched only when its text differs,
// which saves needless repaints.
void TFrmSQLWindow::updateCaretInfo(const QsciScintilla &editor)
{
    const QString info = GetUsefulTextInfo(editor);
    if (m_caretPanel->text() != info)
        m_caretPanel->setText(info);
}

bool TFrmSQLWindow::resultAreaVisible() const
{
    return !PanelSingleQuery->isHidden();
}

QString TFrmSQLWindow::statusText() const
{
    return m_statusPanel->text();
}

// The connection notice is added before the comparison, so what is compared is the text the panel
// would really show. When it is unchanged, the base class is not told again either.
void TFrmSQLWindow::SetStatusBarStatus(const QString &status)
{
    const QString msg = withConnectionLossNotice(status);
    if (m_statusPanel->text() == msg)
        return;
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    m_statusPanel->setText(msg);
    m_statusPanel->setToolTip(msg);
    m_statusPanel->update();
}

// A value of -1 empties the panel; it is used while a statement runs and for log rows, where no
// single time applies.
void TFrmSQLWindow::SetStatusBarTimer(double execTimeInSec)
{
    const QString text = execTimeInSec == -1 ? QString() : SecondsToStr(execTimeInSec);
    if (m_timePanel->text() != text)
        m_timePanel->setText(text);
}

void TFrmSQLWindow::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    SMSQLWin->setGutterVisible(Preferences().boolean(QStringLiteral("CBSQLWindowShowGutter")));
    if (frmStatistics)
        frmStatistics->LoadPreferences();
    if (frmMonitor)
        frmMonitor->LoadPreferences();
    if (FrmQuerySelectResult)
        FrmQuerySelectResult->LoadPreferences();
    // isHidden looks at the widget itself and not at its parents, so open result pages also get
    // new preferences while the area around them is hidden.
    if (!PCQueryResults->isHidden()) {
        for (int i = 0; i < PCQueryResults->count(); ++i)
            PCQueryResults->pageAt(i)->form().LoadPreferences();
    }
}

void TFrmSQLWindow::LoadFromFile(const QString &fileName)
{
    // The first visible line is read before the load and set again afterwards, so loading a file
    // anew keeps the reader's place.
    const int topLine = SMSQLWin->firstVisibleLine();
    loadFileIntoEditor(*SMSQLWin, fileName);
    SMSQLWin->markerDeleteAll();
    FileInfo().SetFileName(fileName);
    SMSQLWin->setFirstVisibleLine(topLine);
    SetPanelCaption(fileName, true);
    show();
    // Comes last, so that whatever loading the text did to the changed state is undone and the
    // window counts as saved.
    SetNeedSave(false);
}

// --- Running ------------------------------------------------------------------------------------

void TFrmSQLWindow::ExecuteNonStop()
{
    // Holds for one run: a guard in ExecuteSQL clears the flag again however that run ends. It
    // keeps a script going after errors without asking.
    FExecuteNonStop = true;
    ExecuteSQL();
}

// Sets a one-run flag like ExecuteNonStop. takeRunText then takes the statement at the caret and
// ignores a selection.
void TFrmSQLWindow::ExecuteCurrentSQL()
{
    FExecuteCurrentSQL = true;
    ExecuteSQL();
}

// Chooses the text in this order: the statement at the caret when asked for, else the selection,
// else the whole editor. Offsets in run.statements count from the start of run.text; editorOffset
// and lineOffset turn them into editor places. Returns false when there is nothing but white
// space, or no statement at the caret.
bool TFrmSQLWindow::takeRunText(RunText &run)
{
    run.editorText = SMSQLWin->text();
    const QString &editorText = run.editorText;
    if (FExecuteCurrentSQL) {
        const std::optional<ScriptStatement> statement
            = StatementAtCaret(SplitStatementsToRun(editorText), SMSQLWin->caretOffset());
        if (!statement)
            return false;
        run.text = statement->text(editorText);
        run.editorOffset = int(statement->startOffset);
        run.lineOffset = statement->startLine;
    } else if (SMSQLWin->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        SMSQLWin->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        run.text = SMSQLWin->selectedText();
        // Scintilla counts positions in bytes of the document, while the split statements count
        // characters. Without the conversion, error marks would slip to the right after text with
        // multi-byte characters.
        run.editorOffset = charOffsetFromPosition(*SMSQLWin, SMSQLWin->positionFromLineIndex(lineFrom, indexFrom));
        run.lineOffset = lineFrom;
    } else {
        run.text = editorText;
    }
    // The chosen part is split again by itself, so a selection that begins in the middle of a
    // script has its own statement numbers and offsets starting from zero.
    run.statements = SplitStatementsToRun(run.text);
    return !run.text.trimmed().isEmpty();
}

void TFrmSQLWindow::ExecuteSQL()
{
    // Set up before anything that can leave the function, so that a refused or empty run does not
    // pass its flags on to the next one.
    const auto oneShot = qScopeGuard([this] {
        FExecuteNonStop = false;
        FExecuteCurrentSQL = false;
    });
    // Before anything here uses the session (the auto-commit option is set on it).
    AbortWhenSessionBusy(OraSession1);
    completion().hideDropDown();
    // A negative line means that no statement is located. Single runs leave it so, and
    // moveCaretToStatement then keeps the caret where the user put it.
    AScriptStartLine = -1;
    AScriptEndLine = -1;
    // The text is now the one about to run, so line numbers taken from it are valid again. An edit
    // during the run sets the flag back.
    bModifiedForPaintScript = false;
    FObjectForRefreshAfterScript.clear();
    OraSession1->setAutoCommit(Preferences().boolean(QStringLiteral("CBAutoCommitSQL")));
    ClearUserRangesErrorSQL();

    RunText run;
    if (!takeRunText(run)) {
        SetStatusBarStatus(QStringLiteral("No command for execute"));
        FreeResultPages();
        DoPanelSingleQueryVisible(false);
        return;
    }
    if (FileInfo().fileName().isEmpty())
        SetPanelCaption(run.text, false);
    // Asked before StartExecution, so a refusal leaves no started run to wind up, and the result
    // pages of the run before are still there.
    if (TextNeedsExecuteCheck(run.statements, run.text) && !CheckExecSQLTestWndPermission())
        return;

    SetStatusBarStatus(kExecuting);
    StartExecution();
    // Guards unwind in reverse order: the session's run scope ends first, then finishRun refreshes
    // object lists and enables execution, and last the one-run flags are cleared.
    const auto finish = qScopeGuard([this] { finishRun(); });
    if (Preferences().boolean(QStringLiteral("CBBackupSaveOnExecute")))
        SessionRestore::get().SaveBackupWindowsForRestore(false);
    if (!prepareDbmsOutput())
        return;

    // Result forms on this session fetch nothing while the script runs, also between statements.
    const SessionRunScope running(OraSession1, windowTitle());
    // Old pages go before new ones are made, since paintStatementLines decides by the number of
    // pages whether a statement needs marking.
    FreeResultPages();
    if (frmStatistics)
        frmStatistics->InitStatistics(OraSession1);
    // Text that splits into no statement at all also counts as a single run; runSingle sends it as
    // it stands.
    const bool singleRun = run.statements.size() < 2;
    // False means the user cancelled, not that a statement failed. A failure still counts as
    // completed, with bExecOK false, so text history, output and statistics are handled after
    // errors but skipped after a cancel.
    const bool completed = singleRun ? runSingle(run) : runScript(run);
    if (!completed)
        return;
    if (frmStatistics)
        frmStatistics->GetStatistics(OraSession1);

    // The whole editor text is remembered, even if just a selection or one statement ran, so
    // stepping back restores the full script.
    FQuerysHistory.addRunText(run.editorText);
    updateHistoryButtons();
    showOutput(!bExecOK);
    if (FrmMain)
        FrmMain->NotificationQueryExecutionFinish();
}

// Reached on each way out after StartExecution. After a break, most of this was already done by
// BreakSQL; repeating it does no harm because the refresh list is empty by then.
void TFrmSQLWindow::finishRun()
{
    SetCanBreak(false);
    SetCanExecute(true);
    RefreshObjectForRefreshAfterScript();
}

// Brings the server's DBMS_OUTPUT state in line with the check box before the statements run. It
// returns false when that call fails, and ExecuteSQL then runs nothing.
bool TFrmSQLWindow::prepareDbmsOutput()
{
    const bool enabled = CBOutputEnabled->isChecked();
    const auto run = [this](const QString &sql, const QVariant &size = {}) {
        OraQuery1.close();
        OraQuery1.setSession(OraSession1);
        OraQuery1.setSql(sql);
        // The search for ":s" covers the case where the parameter is in the text but its size is
        // null: it must still be bound, as a null integer. The disable call has no parameter and
        // skips this block.
        if (size.isValid() || sql.contains(QLatin1String(":s"))) {
            BindValue &s = OraQuery1.paramByName(QStringLiteral("s"));
            s.type = OracleType::Integer;
            s.value = size;
        }
        OraQuery1.execute();
        OraQuery1.close();
    };
    try {
        if (enabled) {
            if (Preferences().boolean(QStringLiteral("CBOracleOutputClearBeforeExecute")))
                SMOutput->clear();
            // A preference of 20000 is bound as 20000. A preference of 0 leaves the size null from
            // version 10 on, which asks for a buffer without limit; older servers get 1000000
            // instead.
            const int bufferSize = Preferences().integer(QStringLiteral("SEOracleOutputBufferSize"));
            QVariant size;
            if (bufferSize != 0)
                size = bufferSize;
            else if (GetOracleVersion() < 10)
                size = 1000000;
            run(QStringLiteral("begin sys.dbms_output.enable(:s); end;"), size);
        } else if (Last_DBMS_Output_Checked) {
            run(QStringLiteral("begin sys.dbms_output.disable; end;"));
        }
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    // Updated only after the call worked. If disabling failed, the old value stays and the next
    // run tries again.
    Last_DBMS_Output_Checked = enabled;
    return true;
}

// Output is fetched after a failed run as well, but the page is not brought forward then, so the
// error place in the SQL editor stays in view.
void TFrmSQLWindow::showOutput(bool runFailed)
{
    if (!CBOutputEnabled->isChecked())
        return;
    LoadDBMS_Output_ToSynMemo(*SMOutput);
    QWidget *outputPage = PageControlSqlWin->widget(1);
    if (PageControlSqlWin->currentWidget() == outputPage) {
        SMOutput->update();
        return;
    }
    if (runFailed)
        return;
    // Rule 1 switches to the Output page after each successful run, rule 2 only if the editor
    // holds text; with other values the user stays on the current page.
    const int rule = Preferences().integer(QStringLiteral("RGAutoSelectOutputPage"));
    if (rule == 1 || (rule == 2 && SMOutput->length() > 0))
        PageControlSqlWin->setCurrentWidget(outputPage);
}

// One form serves successive single runs. runScript deletes it, and the next single run makes it
// again here.
TFrmQuerySelectResult &TFrmSQLWindow::singleResultForm()
{
    if (!FrmQuerySelectResult) {
        FrmQuerySelectResult = new TFrmQuerySelectResult(PanelSingleQuery, tqsrSelect);
        prepareResultForm(*FrmQuerySelectResult);
        PanelSingleQuery->layout()->addWidget(FrmQuerySelectResult);
        FrmQuerySelectResult->show();
    }
    return *FrmQuerySelectResult;
}

// Common setup for the single form and for script pages. The callbacks let a form locate its
// statement or close its page without knowing how this window arranges them.
void TFrmSQLWindow::prepareResultForm(TFrmQuerySelectResult &form)
{
    form.result().setSession(OraSession1);
    form.FrmSQLWindow = this;
    form.pProcLocateDMLRec = [this] { LocateSQLRec(); };
    form.pProcClosePage = [this] { CloseCurrentResultTab(); };
    form.LoadPreferences();
}

// Runs zero or one statement in the reusable form, with the script pages hidden. It returns false
// only if the user cancelled at the bind variables.
bool TFrmSQLWindow::runSingle(const RunText &run)
{
    PCQueryResults->hide();
    TFrmQuerySelectResult &form = singleResultForm();
    form.show();
    form.result().ScriptOffsetCaretY = -2147483647;
    // The text is not blank here, yet the splitter found no statement in it. It is sent unchanged,
    // and its offset is simply where the run text begins.
    if (run.statements.isEmpty()) {
        PanelSingleQuery->hide();
        form.result().ScriptOffsetPos = run.editorOffset;
        if (!runStatement(form, run.text, true))
            return false;
        DoPanelSingleQueryVisible(false);
        return true;
    }
    const ScriptStatement &statement = run.statements.constFirst();
    // Error offsets reported for the statement count from its own start, so the form needs the
    // place of that start in the whole editor.
    form.result().ScriptOffsetPos = run.editorOffset + int(statement.startOffset);
    if (!runStatement(form, statement.text(run.text), true))
        return false;
    // The result area opens only for a select that worked. In other cases the call hides the area
    // and reports the form's error, if there is one.
    DoPanelSingleQueryVisible(bExecOK && form.result().pOraQuery->sqlFunctionCode() == kSelect);
    return true;
}

// Makes the page that receives a query's rows or a log of other statements, and opens the result
// area for it. The page control owns the page; the reference stays usable during the run because
// pages cannot be closed then.
TTabSheetWj &TFrmSQLWindow::newScriptPage(const ScriptStatement &statement, int index, bool isQuery,
                                          const QString &caption)
{
    auto built = std::make_unique<TTabSheetWj>(isQuery ? tqsrSelect : tqsrOther);
    prepareResultForm(built->form());
    TTabSheetWj *page = PCQueryResults->addPage(
        std::move(built), QStringLiteral("TabSheet%1").arg(index), isQuery ? caption : QStringLiteral("Script"),
        isQuery ? QueryResultPages::PageImage::Query : QueryResultPages::PageImage::Script);
    // These lines count from the start of the run's text. LocateSQLRec adds the result's
    // ScriptOffsetCaretY to get editor lines.
    page->StartScriptLine = statement.startLine;
    page->EndScriptLine = statement.endLine;
    PCQueryResults->show();
    DoPanelSingleQueryVisible(true);
    {
        const QSignalBlocker quiet(PCQueryResults); // located below, once its lines are known
        PCQueryResults->setCurrentWidget(page);
    }
    return *page;
}

// Adds the row shown while a statement is running. AScriptStartLine and AScriptEndLine must
// already belong to that statement, because they are stored for finding it again later.
int TFrmSQLWindow::appendLogRow(TFrmQuerySelectResult &form, int id, const QString &sql)
{
    MemTable &log = form.MTDMLSQL();
    log.append();
    log.setValue(lfID, id);
    log.setValue(lfPicture, lpExecuting);
    log.setValue(lfStatus, kExecuting);
    log.setValue(lfSQL, sql);
    log.setValue(lfStartLine, AScriptStartLine);
    log.setValue(lfEndLine, AScriptEndLine);
    log.post();
    // Record numbers start at 1 and the returned row at 0; completeLogRow adds the 1 back.
    return log.recNo() - 1;
}

namespace {

// What a finished statement's log row shows.
struct LogCompletion
{
    QString time;
    int picture;
    QString status;
    bool haveError;
    QVariant rowsProcessed; // null after an error
};

// Used for rows finished in place and for rows loaded in one piece, so both kinds look alike in
// the log.
LogCompletion completionOf(double seconds, const QString &error, const QString &rowsProcessed)
{
    // A unit created with compilation errors ran: its warning is a status, not a failure.
    if (!error.isEmpty() && !error.contains(QLatin1String("ORA-24344")))
        return {SecondsToStr2(seconds), lpFailed, error.trimmed(), true, QVariant()};
    return {SecondsToStr2(seconds), lpDone, error.isEmpty() ? QStringLiteral("Done") : error.trimmed(), false,
            rowsProcessed};
}

} // namespace

// Finds the row by its position first and confirms it by id, which avoids a search through a long
// log. If the row is gone, the outcome is dropped silently.
void TFrmSQLWindow::completeLogRow(TFrmQuerySelectResult &form, int row, int id, const LogOutcome &outcome)
{
    MemTable &log = form.MTDMLSQL();
    // The row appended last is normally still where it was; a user's sort may have moved it.
    if (row < log.recordCount() && log.valueAt(row, lfID).toInt() == id)
        log.setRecNo(row + 1);
    else if (!log.locate(QStringLiteral("ID"), id))
        return;
    const LogCompletion done = completionOf(outcome.seconds, outcome.error, outcome.rowsProcessed);
    log.edit();
    log.setValue(lfTime, done.time);
    log.setValue(lfPicture, done.picture);
    log.setValue(lfStatus, done.status);
    log.setValue(lfHaveError, done.haveError);
    // After an error the field keeps its empty value, so a failed statement is not shown with a
    // row count.
    if (!done.haveError)
        log.setValue(lfRowsProcessed, done.rowsProcessed);
    log.post();
}

void TFrmSQLWindow::appendCompletedLogRow(MemTableLoader &loader, int id, const QString &sql, const LogOutcome &outcome)
{
    const LogCompletion done = completionOf(outcome.seconds, outcome.error, outcome.rowsProcessed);
    // The values stand in the order of LogField, since the loop uses the position as the field
    // number. The assertion checks how many there are, not their order, so a new or moved field
    // must be changed here too.
    const QVariant values[] = {id,   done.picture,       done.status,      sql,           done.time,
                               done.rowsProcessed, AScriptStartLine, AScriptEndLine, done.haveError};
    static_assert(std::size(values) == lfHaveError + 1);
    for (int field = 0; field <= lfHaveError; ++field)
        loader.putValue(field, values[field]);
    loader.endRow();
}

void TFrmSQLWindow::markPageFailed(TTabSheetWj &page)
{
    page.bErr = true;
    PCQueryResults->setPageImage(page, QueryResultPages::PageImage::Failed);
}

// Walks the planned steps, running neighbouring batchable ones together and the rest one by one.
// It returns false when the user cancels. Errors return true, and bExecOK then tells whether all
// statements that ran succeeded.
bool TFrmSQLWindow::runScript(const RunText &run)
{
    // The single form shares the panel with the pages. Deleting it also makes runStatement treat
    // the forms that follow as script forms, as it compares them with this pointer.
    if (FrmQuerySelectResult) {
        delete FrmQuerySelectResult;
        FrmQuerySelectResult = nullptr;
    }
    bExecOK = true;
    // runStatement overwrites bExecOK for each statement, so a failure early in the script is kept
    // here and copied to bExecOK at the end.
    m_scriptFailed = false;
    const QList<ScriptStep> steps = PlanScriptSteps(run.statements, run.text);
    TTabSheetWj *lastPage = nullptr;
    TFrmQuerySelectResult *lastRun = nullptr;
    bool lastShown = true;
    m_progressPace.start();
    for (qsizetype at = 0; at < steps.size();) {
        const ScriptStep &step = steps.at(at);
        const ScriptStatement &statement = run.statements.at(step.index);
        // Each query gets a page of its own, and other statements share the log page before them
        // if there is one. Insert, insert, select, update makes three pages: a log with two rows,
        // the query, and a new log.
        if (step.isQuery || !lastPage || !lastPage->isScriptLog())
            lastPage = &newScriptPage(statement, step.index, step.isQuery, step.caption);
        TTabSheetWj &page = *lastPage;
        TFrmQuerySelectResult &form = page.form();
        // BreakSQL sets this to false, so it serves as the sign that the user stopped the run
        // between two statements.
        if (!CanBreak()) {
            form.result().StatusBarText = kCancelled;
            SetStatusBarStatus(kCancelled);
            return false;
        }
        // Stays empty unless a statement failed. Both branches fill it, so the question whether to
        // go on is asked in one place at the end of the loop.
        QString error;
        if (step.batchable) {
            qsizetype end = at;
            while (end < steps.size() && steps.at(end).batchable)
                ++end;
            const BatchEnd batchEnd = runBatch(page, run, steps, at, end);
            // The count includes the statement that failed. If steps 3 to 10 form a batch and step
            // 5 fails, three have run and the script continues at step 6 once the user agrees.
            at += batchEnd.ran;
            error = batchEnd.stopError;
            // The batch has already shown its own last status, so the final update after the loop
            // must not replace it with an older one.
            lastRun = nullptr;
        } else {
            form.result().ScriptOffsetPos = run.editorOffset + int(statement.startOffset);
            form.result().ScriptOffsetCaretY = run.lineOffset;
            AScriptStartLine = statement.startLine + run.lineOffset;
            AScriptEndLine = statement.endLine + run.lineOffset;
            // A query shows its rows on its own page and has no log row; -1 stands for that.
            const int logRow = step.isQuery ? -1 : appendLogRow(form, step.index, step.sql);
            // Thousands of short statements a second would repaint the editor and the status bar
            // for each; the user sees the run move on at a steady pace instead, and every query.
            const bool shown = step.isQuery || m_progressPace.hasExpired(kProgressPaceMs);
            lastRun = &form;
            lastShown = shown;
            if (shown) {
                m_progressPace.start();
                moveCaretToStatement();
            }
            if (!runStatement(form, step.sql, shown))
                return false;
            ++at;
            const QuerySelectResult &result = form.result();
            if (step.isQuery && bExecOK) {
                // The first table the query reads, whatever it selects of it.
                const QString table = selectedTables(step.sql).value(0).trimmed();
                if (!table.isEmpty())
                    PCQueryResults->setTabText(PCQueryResults->indexOf(&page), step.caption.trimmed() + u' ' + table.toLower());
            }
            if (!step.isQuery)
                completeLogRow(form, logRow, step.index,
                               {result.ExecutionSeconds(), result.ErrMsg, result.RowsProcessed});
            // A unit created with compilation errors counts as run, as it does in completionOf: no
            // failed mark and no question.
            if (!result.ErrMsg.isEmpty() && !result.ErrMsg.contains(QLatin1String("ORA-24344"))) {
                markPageFailed(page);
                m_scriptFailed = true;
                error = result.ErrMsg;
            }
        }
        // After Break the run ends at the next statement without asking.
        if (!error.isEmpty() && !FExecuteNonStop && CanBreak() && ShowErrorDlg(error) == mrCancel)
            break;
    }
    // If the last statement fell between two progress updates, the caret and status still show an
    // earlier one; this brings them to the end of the run.
    if (lastRun && !lastShown) {
        moveCaretToStatement();
        SetStatusBarTimer(lastRun->result().ExecutionSeconds());
        SetStatusBarStatus(lastRun->result().StatusBarText);
    }
    bExecOK = !m_scriptFailed;
    return true;
}

// Runs steps first up to, but not including, end on a worker while this thread keeps handling
// events. It returns how many outcomes were logged and the text of the last error.
TFrmSQLWindow::BatchEnd TFrmSQLWindow::runBatch(TTabSheetWj &page, const RunText &run, const QList<ScriptStep> &steps,
                                                qsizetype first, qsizetype end)
{
    QuerySelectResult &result = page.form().result();
    result.PrepareRun(steps.at(first).sql, preferredTextForm());
    QStringList statements;
    statements.reserve(end - first);
    // Outcome indexes count from the start of this list, so index 0 is step first. BatchProgress
    // gets first to find the step again.
    for (qsizetype at = first; at < end; ++at)
        statements.append(steps.at(at).sql);
    ScriptBatchRun batch(*result.pOraQuery, std::move(statements), !FExecuteNonStop);
    BatchProgress progress{page, run, steps, first, batch};
    progress.historyPace.start();
    SessionRunWait wait(OraSession1);
    // Connected before the batch starts, so that one which finishes at once still ends the wait.
    connect(&batch, &ScriptBatchRun::finished, &wait, &SessionRunWait::finish);
    QTimer pace;
    // Outcomes are logged while the worker goes on, so that little is left to log once it ends.
    pace.setInterval(kLogPaceMs);
    connect(&pace, &QTimer::timeout, this, [this, &progress] { showBatchProgress(progress); });
    InsideTimerTimeSec = 0;
    startExecutionClock();
    // Lets BreakSQL reach the batch. It is a local object, so the pointer is cleared as soon as
    // the wait ends, before events are handled again below.
    m_batch = &batch;
    batch.start();
    pace.start();
    wait.exec();
    pace.stop();
    m_batch = nullptr;
    stopExecutionClock();
    // Outcomes the pace left behind are logged in slices, so that the window keeps answering.
    do {
        logBatchOutcomes(progress);
        QCoreApplication::processEvents();
    } while (!progress.backlog.isEmpty());
    addToHistory(progress);
    page.form().MTDMLSQL().squeeze();
    // With no outcome logged, as after an early break, there is no time or status to show.
    if (progress.logged > 0) {
        // A run that stopped at an error leaves the caret at the error.
        if (!progress.lastFailed)
            moveCaretToStatement();
        SetStatusBarTimer(progress.lastSeconds);
        SetStatusBarStatus(progress.lastStatus);
    }
    return {progress.logged, progress.stopError};
}

void TFrmSQLWindow::showBatchProgress(BatchProgress &progress)
{
    // Read before the outcomes are taken, so that every statement before it is among them and its
    // row never goes above theirs.
    const int running = progress.batch.runningIndex();
    logBatchOutcomes(progress);
    // Outcomes are logged at each timer tick, about every 10 ms, but caret and status move at most
    // once in 40 ms.
    if (!m_progressPace.hasExpired(kProgressPaceMs))
        return;
    m_progressPace.start();
    // The running statement gets a row only if it lies beyond the last logged one, nothing waits
    // in the backlog that belongs above it, and it has no row yet.
    if (running > progress.lastLoggedIndex && progress.backlog.isEmpty() && running != progress.runningRowIndex) {
        // A statement that takes a while is shown as it runs.
        const ScriptStep &step = progress.step(running);
        setScriptLines(progress.run, step);
        // Remembered so that logBatchOutcomes completes this row when the statement ends and does
        // not add a second one.
        progress.runningRowIndex = running;
        progress.runningRow = appendLogRow(progress.page.form(), step.index, step.sql);
        SetStatusBarStatus(kExecuting);
        SetStatusBarTimer(-1);
    }
    // The caret stays at an error until the run moves on.
    if (!progress.lastFailed)
        moveCaretToStatement();
}

// Takes over what the worker has finished and logs it for at most about 20 ms. The rest waits in
// the backlog for the next tick or for the closing loop of runBatch, so the window stays
// responsive.
void TFrmSQLWindow::logBatchOutcomes(BatchProgress &progress)
{
    constexpr int kSliceMs = 20;
    progress.backlog.append(progress.batch.takeOutcomes());
    TFrmQuerySelectResult &form = progress.page.form();
    QElapsedTimer slice;
    slice.start();
    // Finished statements go into the log in one piece: a row at a time through the table's edit
    // states would cost the views more than the statements themselves.
    std::optional<MemTableLoader> finishedRows;
    qsizetype done = 0;
    for (; done < progress.backlog.size() && !slice.hasExpired(kSliceMs); ++done) {
        const BatchOutcome &outcome = progress.backlog.at(done);
        const ScriptStep &step = progress.step(outcome.index);
        setScriptLines(progress.run, step);
        // The time comes in ten-thousandths of a second: 25000 becomes 2.5 seconds.
        const double seconds = double(outcome.timeOfExecution) / 10000.0;
        progress.ranStatements.append({step.sql, outcome.sqlFunctionCode, seconds});
        LogOutcome log{seconds, outcome.error, {}};
        if (outcome.error.isEmpty()) {
            // Called only for statements that worked, since it also updates the commit and
            // rollback state and notes object kinds to refresh.
            const QString feedback = statementDone(outcome.sqlFunctionCode, outcome.rowsProcessed, step.sql);
            if (isRowCountCode(outcome.sqlFunctionCode))
                log.rowsProcessed = feedback;
            // A warning takes the place of the error text here. For ORA-24344 completionOf then
            // shows the text as the status of a finished row.
            log.error = outcome.warning;
            progress.lastStatus = log.error.isEmpty() ? feedback : log.error;
        } else {
            progress.lastStatus = outcome.error;
            // Three parts make the editor place: with a run text starting at 100, a statement at
            // 40 within it and an error at 7 within that, the mark goes to 147.
            if (outcome.errorOffset >= 0)
                PaintErrorPosition(progress.run.editorOffset + int(progress.run.statements.at(step.index).startOffset)
                                   + outcome.errorOffset);
            markPageFailed(progress.page);
            m_scriptFailed = true;
            progress.stopError = outcome.error;
        }
        progress.lastFailed = !outcome.error.isEmpty();
        if (outcome.index == progress.runningRowIndex) {
            // The loader is closed before the row is edited, as both work on the same table; the
            // next finished statement opens a new one.
            finishedRows.reset();
            completeLogRow(form, progress.runningRow, step.index, log);
        } else {
            // The log keeps its columns' room while more rows are to come; the stretch gives it
            // back once, at its end, instead of every slice regrowing what the last one gave back.
            if (!finishedRows)
                finishedRows.emplace(form.MTDMLSQL(), MemTableLoader::Room::Keep);
            appendCompletedLogRow(*finishedRows, step.index, step.sql, log);
        }
        progress.lastSeconds = log.seconds;
        progress.lastLoggedIndex = outcome.index;
        ++progress.logged;
    }
    // Only the outcomes handled in this slice leave the backlog; those behind them keep their
    // order.
    progress.backlog.remove(0, done);
    if (progress.historyPace.hasExpired(kHistoryPaceMs))
        addToHistory(progress);
}

// Hands the collected statements over in one go and empties the list, so nothing is added twice.
// Restarting the pace measures the next interval from here.
void TFrmSQLWindow::addToHistory(BatchProgress &progress)
{
    const ConnectParams &logon = OraSession1->connectParams();
    StatementHistory::get().AddRanStatements(progress.ranStatements, logon.userName, logon.server);
    progress.ranStatements.clear();
    progress.historyPace.start();
}

void TFrmSQLWindow::setScriptLines(const RunText &run, const ScriptStep &step)
{
    const ScriptStatement &statement = run.statements.at(step.index);
    AScriptStartLine = statement.startLine + run.lineOffset;
    AScriptEndLine = statement.endLine + run.lineOffset;
}

// Runs one statement to its end, with bind prompt, worker, history and status. It returns false
// only when the bind prompt was cancelled; whether the SQL worked is in bExecOK. With shown false,
// the status bar is left alone unless there is an error text.
bool TFrmSQLWindow::runStatement(TFrmQuerySelectResult &form, const QString &cmd, bool shown)
{
    QuerySelectResult &result = form.result();
    result.PrepareRun(cmd, preferredTextForm());
    if (shown)
        SetStatusBarStatus(kExecuting);
    // Cleared before the prompt, so that a cancelled statement does not keep the success of the
    // one before it.
    bExecOK = false;
    if (BindPrompt::get().BindVariables(form) != mrOk) {
        BreakSQL();
        form.SetStatusText(kCancelled);
        SetStatusBarStatus(kCancelled);
        return false;
    }
    SQLExecThreadControl worker(result);
    worker.PaintErrorPosition = [this](int offset) { PaintErrorPosition(offset); };
    worker.StopTimer = [this] { stopExecutionClock(); };
    const ConnectParams &logon = OraSession1->connectParams();
    // The entry is made before the run, so a statement that fails is in the history too. Its
    // function code is known only after execution and is filled in through historyId.
    const qint64 historyId = StatementHistory::get().AddSQLToHistory(cmd, logon.userName, logon.server);
    InsideTimerTimeSec = 0;
    startExecutionClock();
    if (shown)
        SetStatusBarTimer(-1);
    // Valid only while Run is working; BreakSQL tests it to find the statement to interrupt.
    SQLExecThread = &worker;
    bExecOK = worker.Run();
    SQLExecThread = nullptr;
    stopExecutionClock();
    StatementHistory::get().UpdateSQLHistoryStatement(result.pOraQuery->sqlFunctionCode(), historyId);
    // Must come before the status is shown below, because it composes StatusBarText and may put a
    // compile warning into ErrMsg.
    if (bExecOK)
        afterStatement(form, cmd, FrmQuerySelectResult == &form);
    if (shown || !result.ErrMsg.isEmpty()) {
        SetStatusBarTimer(result.ExecutionSeconds());
        SetStatusBarStatus(result.StatusBarText);
    }
    return true;
}

// Turns a successful execution into what the user sees: columns and row count for a select,
// feedback text for other statements. The form passed in must have just run cmd, as the query is
// read for its results.
void TFrmSQLWindow::afterStatement(TFrmQuerySelectResult &form, const QString &cmd, bool singleRun)
{
    QuerySelectResult &result = form.result();
    const OracleQuery &query = *result.pOraQuery;
    const int code = query.sqlFunctionCode();
    QString text;
    if (code == kSelect) {
        form.UpdateSelectAttrib();
        form.InitQueryColumnsInfo();
        text = GetStrRowsSelected(result.SmartQuery.recordCount());
        SetCanCommitRollback(UpdateCanCommitRollbackForCmd(code, cmd));
    } else {
        text = statementDone(code, query.rowsProcessed(), cmd);
        if (isRowCountCode(code))
            result.RowsProcessed = text;
    }
    // A unit created with compilation errors ran, but says so.
    if (query.warning())
        result.ErrMsg = query.warning()->message();
    // The single form is reused for any kind of statement, so its look has to follow the latest
    // one. Script pages got theirs when they were made.
    if (singleRun)
        form.SetTypeQSelResWnd(code == kSelect ? tqsrSelect : tqsrOther);
    result.StatusBarText = result.ErrMsg.isEmpty() ? text : result.ErrMsg;
}

// Shared by single statements and batches. Besides returning the feedback text, it updates the
// commit and rollback state and records the object kind after a create or drop.
QString TFrmSQLWindow::statementDone(int code, qint64 rowsProcessed, const QString &cmd)
{
    SetCanCommitRollback(UpdateCanCommitRollbackForCmd(code, cmd));
    if (isRowCountCode(code))
        return GetMsgRowProcessed(rowsProcessed, code);
    bool createdOrDropped = false;
    TObjectTypeWj kind = wjUnknown;
    const QString text = GetSqlTypeExecTextSuccessful(code, createdOrDropped, kind);
    // The same kind can be added many times in a script; duplicates are removed once, just before
    // the refresh.
    if (createdOrDropped)
        FObjectForRefreshAfterScript.append(GetObjectTypeAsTextUpper(kind));
    return text;
}

// Interrupts whatever is running. It is also called when the bind prompt is cancelled, with
// neither a worker nor a batch to stop, so both pointers are tested.
void TFrmSQLWindow::BreakSQL()
{
    // Done first, because the script loop reads this flag: it then starts no further step and asks
    // no question about the error that the break causes.
    SetCanBreak(false);
    TFrmMDIChildWithScript::BreakSQL();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    stopExecutionClock();
    completion().hideDropDown();
    if (SQLExecThread)
        SQLExecThread->BreakSQL();
    // The batch is a local object of runBatch, so the break is given both a way to ask it to stop
    // and a way to see that it has finished.
    if (m_batch)
        BreakUntilDone([this] { m_batch->requestBreak(); }, [this] { return m_batch->isFinished(); });
    FetchAllRecordsStarted = false;
    SetCanExecute(true);
    QCoreApplication::processEvents();
    // Set after the pending events, so that a status written by one of them does not cover the
    // notice.
    SetStatusBarStatus(kCancelled);
    RefreshObjectForRefreshAfterScript();
}

// --- Result area --------------------------------------------------------------------------------

void TFrmSQLWindow::DoPanelSingleQueryVisible(bool visible)
{
    // The splitter is placed only when the area was hidden; while it is open, further results keep
    // the height the user has chosen.
    if (visible) {
        if (PanelSingleQuery->isHidden()) {
            const int lines = filledLineSpan(*SMSQLWin);
            const int lineHeight = SMSQLWin->textHeight(0);
            // Room for the text plus four lines. With lines of 16 pixels and a window 600 high, 10
            // lines give 264. For 40 lines the sum of 744 exceeds the limit of 400, so the editor
            // gets 260.
            int editorHeight = lineHeight * (lines + 4) + 40;
            if (editorHeight > height() - 200)
                editorHeight = height() / 2 - 40;
            PanelSingleQuery->show();
            SplitterSQLWin->setSizes({editorHeight, std::max(1, SplitterSQLWin->height() - editorHeight)});
        }
        return;
    }
    // Hiding also reports the outcome of a single run. A script has deleted the single form by
    // then, so the method ends at the next test.
    HidePCQueryResults();
    if (!FrmQuerySelectResult)
        return;
    const QString error = FrmQuerySelectResult->result().ErrMsg;
    if (error.isEmpty())
        return;
    if (isCancelText(error))
        SetStatusBarStatus(kCancelled);
    else if (isStatusOnlyError(error))
        SetStatusBarStatus(error);
    else
        ShowErrorMsg(error);
}

// Hides the whole area, the single form included. The line marks go with it, as they belong to a
// result that is no longer visible.
void TFrmSQLWindow::HidePCQueryResults()
{
    PanelSingleQuery->hide();
    SMSQLWin->markerDeleteAll(kStatementLinesMarker);
}

void TFrmSQLWindow::FreeResultPages()
{
    PCQueryResults->FreeAllPages();
}

void TFrmSQLWindow::CloseCurrentResultTab()
{
    if (!PCQueryResults->isHidden())
        PCQueryResults->ClosePage();
}

// Refreshes each kind of object once, however many statements touched it. The list is emptied, so
// the call from finishRun after a break does nothing more.
void TFrmSQLWindow::RefreshObjectForRefreshAfterScript()
{
    if (FObjectForRefreshAfterScript.isEmpty())
        return;
    FObjectForRefreshAfterScript.removeDuplicates();
    for (const QString &kind : std::as_const(FObjectForRefreshAfterScript))
        ObjectBrowser::get().RefreshObjectType(GetObjectTypeFromText(kind));
    FObjectForRefreshAfterScript.clear();
}

// --- Statement lines and error marks -----------------------------------------------------------

void TFrmSQLWindow::moveCaretToStatement()
{
    if (AScriptStartLine < 0)
        return;
    int line = 0, index = 0;
    SMSQLWin->getCursorPosition(&line, &index);
    {
        // Signals are blocked so that this jump is not taken for a caret move by the user; the
        // caret panel keeps its text.
        const QSignalBlocker quiet(SMSQLWin);
        SMSQLWin->setCursorPosition(line > AScriptStartLine ? AScriptStartLine : AScriptEndLine, 0);
        SMSQLWin->ensureCursorVisible();
    }
    paintStatementLines();
}

void TFrmSQLWindow::paintStatementLines()
{
    // Old marks go first, even if no new ones follow. Lines are painted only when there are
    // several statements to tell apart: two or more pages, or one log with more than one row.
    SMSQLWin->markerDeleteAll(kStatementLinesMarker);
    if (bModifiedForPaintScript || AScriptStartLine < 0 || PanelSingleQuery->isHidden() || PCQueryResults->isHidden())
        return;
    const TTabSheetWj *active = PCQueryResults->activePage();
    const bool severalPages = PCQueryResults->count() >= 2;
    const bool logWithRows = PCQueryResults->count() == 1 && active && active->isScriptLog()
                             && active->form().MTDMLSQL().recordCount() > 1;
    if (!severalPages && !logWithRows)
        return;
    for (int line = AScriptStartLine; line <= AScriptEndLine; ++line)
        SMSQLWin->markerAdd(line, kStatementLinesMarker);
}

// Moves the caret to the statement behind the current page or log row and shows its status again.
// After an edit it does nothing, as the stored lines may be wrong.
void TFrmSQLWindow::LocateSQLRec()
{
    if (bModifiedForPaintScript || m_locating)
        return;
    const TTabSheetWj *page = PCQueryResults->activePage();
    if (!page)
        return;
    // Moving the caret and the status can lead back here; the flag ends such a second call at once
    // and is reset on leaving.
    const QScopedValueRollback guard(m_locating, true);
    TFrmQuerySelectResult &form = page->form();
    MemTable &log = form.MTDMLSQL();
    const bool logRow = page->isScriptLog() && log.recNo() > 0;
    if (logRow) {
        // Log rows store editor lines already, while page lines still need the offset of the run
        // text; adding it to both would shift the log rows twice.
        AScriptStartLine = log.value(lfStartLine).toInt();
        AScriptEndLine = log.value(lfEndLine).toInt();
    } else {
        AScriptStartLine = page->StartScriptLine + form.result().ScriptOffsetCaretY;
        AScriptEndLine = page->EndScriptLine + form.result().ScriptOffsetCaretY;
    }
    moveCaretToStatement();
    if (logRow) {
        SetStatusBarTimer(-1);
        SetStatusBarStatus(log.value(lfStatus).toString());
    } else {
        SetStatusBarTimer(form.result().ExecutionSeconds());
        SetStatusBarStatus(form.result().StatusBarText);
    }
}

// Marks one character at the given offset from the start of the editor text and puts the caret
// there. A negative offset means that the server named no place.
void TFrmSQLWindow::PaintErrorPosition(int errorOffset)
{
    if (errorOffset < 0)
        return;
    SMSQLWin->applyRangeStyle(kErrorStyle, errorOffset, errorOffset + 1);
    SMSQLWin->setCaretOffset(errorOffset);
    int line = 0, index = 0;
    SMSQLWin->getCursorPosition(&line, &index);
    const int linesOnScreen = int(SMSQLWin->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    SMSQLWin->setFirstVisibleLine(std::max(0, line - linesOnScreen / 2));
}

void TFrmSQLWindow::ClearUserRangesErrorSQL()
{
    SMSQLWin->clearRangeStyle(kErrorStyle);
    SMSQLWin->update();
}

// --- Text history -------------------------------------------------------------------------------

void TFrmSQLWindow::updateHistoryButtons()
{
    tbPrevieousSQL->setEnabled(FQuerysHistory.canPrevious());
    tbNextSQL->setEnabled(FQuerysHistory.canNext());
}

void TFrmSQLWindow::loadHistoryText(const QString &text)
{
    // Replacing the text fires textChanged, so statement marks vanish and the results stop
    // locating their lines until the next run.
    SMSQLWin->setText(text);
    updateHistoryButtons();
}

void TFrmSQLWindow::PreviousSQL()
{
    // Error marks belong to the text being left and are removed before another one is loaded.
    ClearUserRangesErrorSQL();
    loadHistoryText(FQuerysHistory.previous(SMSQLWin->text()));
}

void TFrmSQLWindow::NextSQL()
{
    ClearUserRangesErrorSQL();
    loadHistoryText(FQuerysHistory.next());
}

// --- Closing ------------------------------------------------------------------------------------

void TFrmSQLWindow::closeEvent(QCloseEvent *event)
{
    // Cleared before the base class decides about closing, so a fetch of all records does not go
    // on in a window that is about to go.
    FetchAllRecordsStarted = false;
    FetchAllRecordsContinue = false;
    TFrmMDIChildWithScript::closeEvent(event);
    // The user may refuse to close; the results must then stay open, so they are closed only after
    // the event was accepted.
    if (!event->isAccepted())
        return;
    if (FrmQuerySelectResult)
        FrmQuerySelectResult->result().CloseAll();
    for (int i = 0; i < PCQueryResults->count(); ++i)
        PCQueryResults->pageAt(i)->form().result().CloseAll();
}
