/*
 * Runs a PL/SQL test script with bound parameters on the window's own Oracle session and shows
 * what came of it: parameter values, DBMS and HTP output, statistics or profiler data, and the
 * rows of a query. A plain run goes from ExecuteSQL through InternalExecuteTestWindow, which
 * prepares the command, connects, switches the outputs on and lets a worker execute, to Debug_off,
 * which collects the results and settles the commit state. The steps hand over their outcome in
 * ExcMsg, m_runCancelled and m_lastSqlFunctionCode. The parameter rows live in m_params, so code
 * that replaces them directly has to call rowsReplaced on the model afterwards for the grid to
 * follow.
 */
#include "plsql/testwindow/TFrmTestWindow.h"

#include "core/editor/EditorHelpers.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ValueEditorServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/StatementText.h"
#include "core/system/Environment.h"
#include "core/text/QuantityTexts.h"
#include "core/text/StringLists.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/SessionRuns.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/profiler/ProfilerTexts.h"
#include "plsql/profiler/TFrameProfiler.h"
#include "plsql/testwindow/EditorNameDropFilter.h"
#include "plsql/testwindow/EllipsisDelegate.h"
#include "plsql/testwindow/TestParamsModel.h"
#include "plsql/testwindow/TestRunRules.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/dialogs/ChosenTextFile.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/ScriptFiles.h"
#include "shell/mdichild/WindowSessionHooks.h"
#include "sqlwindows/SQLExecThreadControl.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/statistics/TFrameStatistics.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"
#include "sqlwindows/valueeditor/ValuePrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kExecuting = QStringLiteral("Executing...");
const QString kExecuted = QStringLiteral("Executed.");
// GetSaveTextToFileFormatID picks one of these two kinds, and fileTextOf tests for the SQL kind to
// choose between plain text and the test file layout.
constexpr int kTestScriptsFileKind = 10;
constexpr int kSqlScriptsFileKind = 1;

// The toolkit's page, every line joined; `o` is read as a CLOB so that a page of any length arrives.
const QString kHtpReadBlock = QStringLiteral("declare\n"
                                             "  ln integer := 99999999;\n"
                                             "  l_Page htp.htbuf_arr;\n"
                                             "begin\n"
                                             "  :o := '';\n"
                                             "  owa.get_page(l_Page, ln);\n"
                                             "  FOR i IN 1 .. ln\n"
                                             "  LOOP\n"
                                             "    :o := :o || l_Page(i);\n"
                                             "  END LOOP;\n"
                                             "end;");

// Only the body gets a stretch factor, so extra height goes to it while the top panel keeps its
// natural height. The layout makes both widgets children of the returned page.
QWidget *withTopPanel(QWidget *topPanel, QWidget *body)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(topPanel);
    layout->addWidget(body, 1);
    return page;
}

QWidget *toolRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The trailing stretch takes up the spare width, which keeps the widgets together at the left.
    layout->addStretch(1);
    return row;
}

// The margin is as wide as the sample text, so it has room for line numbers of up to four digits,
// 9999 being the last that fits.
void setUpOutputEditor(SyntaxEditor &editor)
{
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("0000"));
}

} // namespace

// The three editors are created in the initialiser list because the page builders put them into
// tabs and connect to them; createLayout therefore needs them to exist already.
TFrmTestWindow::TFrmTestWindow(const QString &caption)
    : TFrmMDIChildWithScript(caption, cftInSecondThread, true, TWindowSession::Own)
    , m_paramsModel(new TestParamsModel(m_params, this))
    , SMSQLWin(new SyntaxEditor)
    , SMOutput(new SyntaxEditor)
    , SynMemoHtpOutput(new SyntaxEditor)
    , QTarget(OraSession1, this)
    , DEBUG_SESSION(new OracleSession(this))
{
    setObjectName(QStringLiteral("FrmTestWindow"));
    // The shared module with the global breakpoints every debug run sends.
    EnsureDMTestWGeneral();
    sWindowCaptionFull = QStringLiteral("Test Window - ");
    sWindowCaptionShort = QStringLiteral("T - ");
    SetPanelCaption(caption, false);
    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    SMOutput->setObjectName(QStringLiteral("SMOutput"));
    SynMemoHtpOutput->setObjectName(QStringLiteral("SynMemoHtpOutput"));
    createLayout();
    createStatusBar();
    createDebugger();
    DEBUG_SESSION->setObjectName(QStringLiteral("DEBUG_SESSION"));
    WindowSessionHooks::of(*DEBUG_SESSION);
    SetCanAddDelComments(true);
    InitSynMemoEvents(*SMSQLWin, true);
    SMSQLWin->setMarginLineNumbers(0, true);
    SMSQLWin->setMarginWidth(0, QStringLiteral("00000"));
    SMSQLWin->showLineStates();
    InitSynMemoEvents(*SMOutput, false);
    setUpOutputEditor(*SMOutput);
    setUpOutputEditor(*SynMemoHtpOutput);
    // This fires for text set by code as well as for typing, which is why LoadFromFile clears the
    // flag again as its last step.
    connect(SMSQLWin, &QsciScintilla::textChanged, this, [this] { SetNeedSave(true); });
    for (SyntaxEditor *editor : {SMSQLWin, SMOutput, SynMemoHtpOutput}) {
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
            // Caret moves within a bulk edit are skipped, so the text information is not worked
            // out for each intermediate position.
            if (!editor->isBulkEditing())
                updateCaretInfo(*editor);
        });
    }
    SetCanExecute(true);
}

TFrmTestWindow::~TFrmTestWindow()
{
    // The debugger's workers run on the window's sessions, which go before the child objects do (the
    // own one with the base class, the debugger's as an earlier child): it ends them first.
    delete std::exchange(m_debug, nullptr);
    // Closes the embedded query while the session it runs on still exists.
    HideSelectResult();
}

// The date follows the default locale's short format, so the header line can look different from
// one machine to the next. An empty user name is replaced by "Unknown".
QStringList TFrmTestWindow::TestTemplate()
{
    QString user = GetUserFromWindows();
    if (user.isEmpty())
        user = QStringLiteral("Unknown");
    return {QStringLiteral("-- Created on %1 by %2")
                .arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), user),
            QStringLiteral("declare"),
            QStringLiteral("  -- Local variables here"),
            QStringLiteral("  i integer;"),
            QStringLiteral("begin"),
            QStringLiteral("  -- Test statements here"),
            QStringLiteral("  "),
            QStringLiteral("end;")};
}

// The order of the addTab calls matters: GetActiveSynMemo and Extract_DBMS_Output address the DBMS
// Output page by its index 1. A page inserted before it would break both.
void TFrmTestWindow::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PCTestScript = new QTabWidget(this);
    PCTestScript->setObjectName(QStringLiteral("PCTestScript"));
    PCTestScript->addTab(createScriptPage(), QStringLiteral("Test script"));
    PCTestScript->addTab(createDbmsOutputPage(), QStringLiteral("DBMS Output"));
    PCTestScript->addTab(createHtpOutputPage(), QStringLiteral("HTP Output"));
    frmProfiler = new TFrameProfiler;
    frmProfiler->setExecuteHandler([this] { SBExecuteWithProfilerClick(); });
    PCTestScript->addTab(frmProfiler, QStringLiteral("Profiler"));
    // The session may not be logged on when the frame is built, so the SID is looked up on demand:
    // a SID of 0 with a connected session triggers InitSID first, and without a connection the
    // current value is returned as it is.
    frmStatistics = new TFrameStatistics([this] {
        if (CurrentSID() == 0 && OraSession1->isConnected())
            InitSID(*OraSession1);
        return CurrentSID();
    });
    frmStatistics->setObjectName(QStringLiteral("frmStatistics"));
    frmStatistics->enabledBox().setChecked(Preferences().boolean(QStringLiteral("CBOracleStatisticsEnabled")));
    PCTestScript->addTab(frmStatistics, QStringLiteral("Statistics"));
    layout->addWidget(PCTestScript, 1);
    // A page change can also change which editor GetActiveSynMemo returns, so the main window is
    // told of it. FrmMain is tested because the window can be used without a main window.
    connect(PCTestScript, &QTabWidget::currentChanged, this, [this] {
        if (PCTestScript->currentWidget() == frmProfiler)
            frmProfiler->pageShown();
        if (FrmMain)
            FrmMain->ChildStateChanged(this);
    });
}

// The tab positions set up here are used elsewhere. Index 0 of PCDebug is the script, the only
// page in which an error position is painted; in PCVariables, index 0 is shown after a run and
// index 2 is hidden or shown by LoadPreferences.
QWidget *TFrmTestWindow::createScriptPage()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("TSTestScript"));
    splitter->setChildrenCollapsible(false);
    PCDebug = new QTabWidget;
    PCDebug->setObjectName(QStringLiteral("PCDebug"));
    PCDebug->addTab(SMSQLWin, QStringLiteral("Script"));
    splitter->addWidget(PCDebug);
    // This is a splitter even though it starts with one pane: ShowSelectResult adds the query
    // result beside the variables.
    PanelParamsAndResult = new QSplitter(Qt::Horizontal);
    PanelParamsAndResult->setObjectName(QStringLiteral("PanelParamsAndResult"));
    PCVariables = new QTabWidget;
    PCVariables->setObjectName(QStringLiteral("PCVariables"));
    PCVariables->addTab(createParamsPage(), QStringLiteral("Params"));
    PCVariables->addTab(createWatchListPage(), QStringLiteral("Watch list"));
    PCVariables->addTab(createBreakpointsPage(), QStringLiteral("Breakpoints"));
    PanelParamsAndResult->addWidget(PCVariables);
    splitter->addWidget(PanelParamsAndResult);
    splitter->setStretchFactor(0, 1);
    // The splitter scales these to the height it has, so they act as a ratio of about 64 to 36.
    // When the window is resized later, the stretch factor gives the added height to the script.
    splitter->setSizes({367, 203});
    return splitter;
}

QWidget *TFrmTestWindow::createParamsPage()
{
    DBGridParams = new QTableView;
    DBGridParams->setObjectName(QStringLiteral("DBGridParams"));
    DBGridParams->setModel(m_paramsModel);
    DBGridParams->setItemDelegateForColumn(TestParamsModel::TypeColumn, new TestParamTypeDelegate(DBGridParams));
    auto *values = new EllipsisDelegate(DBGridParams);
    DBGridParams->setItemDelegateForColumn(TestParamsModel::ValueColumn, values);
    connect(values, &EllipsisDelegate::ellipsisClicked, this,
            [this](const QModelIndex &index) { DBGridParamsColumns3EditButtonClick(index.row()); });
    DBGridParams->setColumnWidth(TestParamsModel::VariableColumn, 135);
    DBGridParams->horizontalHeader()->setStretchLastSection(true);
    DBGridParams->horizontalHeader()->setMinimumSectionSize(40);
    DBGridParams->verticalHeader()->setDefaultSectionSize(20);
    DBGridParams->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGridParams->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridParams, &QWidget::customContextMenuRequested, this, &TFrmTestWindow::showParamsMenu);
    DBGridParams->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A name dragged from an editor becomes a parameter row.
    DBGridParams->setAcceptDrops(true);
    // A table view receives its drag and drop events through the viewport, so the viewport has to
    // accept drops too and the event filter is installed there.
    DBGridParams->viewport()->setAcceptDrops(true);
    DBGridParams->viewport()->installEventFilter(new EditorNameDropFilter(this, [this](const QString &name) {
        // An open cell editor is committed before the new row is added, because rowsReplaced
        // refreshes the whole grid.
        postParamsEdit();
        TestParamRow row;
        row.Variable = name;
        row.Type = tptString;
        m_params.rows.push_back(row);
        m_paramsModel->rowsReplaced();
        DBGridParams->setCurrentIndex(m_paramsModel->index(m_paramsModel->rowCount() - 1, TestParamsModel::VariableColumn));
    }));
    // The indicator title (the corner above the row indicators, kept visible when there are no rows)
    // scans the script.
    DBGridParams->verticalHeader()->setMinimumWidth(16);
    // The corner button has no public accessor in QTableView, so it is found by its type. At this
    // point no cell editors exist that could be found in its place.
    if (auto *corner = DBGridParams->findChild<QAbstractButton *>())
        connect(corner, &QAbstractButton::clicked, this, &TFrmTestWindow::ScanTestScriptVariables);
    return DBGridParams;
}

// Called before the rows are read, scanned or extended, so that a value still being typed counts.
// With no current cell, both calls leave the selection as it is.
void TFrmTestWindow::postParamsEdit()
{
    // Leaving the cell commits an open editor.
    const QModelIndex current = DBGridParams->currentIndex();
    DBGridParams->setCurrentIndex({});
    DBGridParams->setCurrentIndex(current);
}

// Takes one of three ways by the row's type: a cursor opens in a viewer, a type with its text in
// the cell is edited as a string and written back through the model, and a type shown by a
// placeholder is edited as a typed value kept in row.editedValue.
void TFrmTestWindow::DBGridParamsColumns3EditButtonClick(int rowIndex)
{
    postParamsEdit();
    if (rowIndex < 0 || size_t(rowIndex) >= m_params.rows.size())
        return;
    // The reference points into the vector, so it is taken only after the pending edit is
    // committed. It must not be used once rows have been added or removed.
    TestParamRow &row = m_params.rows[size_t(rowIndex)];
    const std::optional<OracleType> type = GetDataTypeFromParamCode(row.Type);
    if (!type) {
        ShowErrorMsg(QStringLiteral("Choose param type"));
        return;
    }
    // This is the value bound by the last run. It is null before the first run, when there is no
    // result form yet, and the code below also allows for a row name the command does not know.
    BindValue *param = FrmQuerySelectResult ? FrmQuerySelectResult->result().pOraQuery->command().findParam(row.Variable)
                                            : nullptr;
    if (row.Type == tptCursor) {
        if (!param)
            return;
        // The parameter was bound, but no run has opened its cursor, so there is nothing to read
        // rows from yet.
        if (!param->cursor) {
            ShowErrorMsg(QStringLiteral("Cursor results no (yet) available.\r\nExecute the Test Script to (re)open the cursor."));
            return;
        }
        ValueEditors::get().OpenDSCursorViewerForParam(*param, *OraSession1);
        return;
    }
    const QModelIndex cell = m_paramsModel->index(rowIndex, TestParamsModel::ValueColumn);
    // An empty placeholder means that the cell shows the real value. It is edited as a string
    // whatever the row's type, and setData then handles the result like text typed into the grid.
    if (TestParamPlaceholder(row.Type).isEmpty()) {
        BindValue value;
        value.name = row.Variable;
        value.value = row.Value;
        ValueEditors::get().ShowValueEditorForParamAndDataType(value, OracleType::String);
        m_paramsModel->setData(cell, value.value.toString(), Qt::EditRole);
        return;
    }
    // Raw and LOB values: the last run's value, else the one edited before; the edit is bound next run.
    BindValue value;
    value.name = row.Variable;
    value.type = *type;
    value.value = param && !param->value.isNull() ? param->value : row.editedValue;
    ValueEditors::get().ShowValueEditorForParamAndDataType(value, *type);
    row.editedValue = value.value;
    // The value was written straight into the row, past the model, so the model has to announce
    // the change itself for the cell to be redrawn.
    Q_EMIT m_paramsModel->dataChanged(cell, cell);
}

void TFrmTestWindow::showParamsMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PMParams"));
    connect(menu.addAction(QStringLiteral("Scan Variables")), &QAction::triggered, this,
            &TFrmTestWindow::ScanTestScriptVariables);
    menu.addSeparator();
    // Insert works at the current row, or at the end when no cell is current: with three rows and
    // no current cell the new row gets index 3. The position is fixed before the menu opens, while
    // Delete looks up the current row when it is chosen.
    const int row = DBGridParams->currentIndex().isValid() ? DBGridParams->currentIndex().row() : m_paramsModel->rowCount();
    connect(menu.addAction(QStringLiteral("Insert")), &QAction::triggered, this, [this, row] { m_paramsModel->insertRow(row); });
    connect(menu.addAction(QStringLiteral("Delete")), &QAction::triggered, this, [this] {
        if (DBGridParams->currentIndex().isValid())
            m_paramsModel->removeRow(DBGridParams->currentIndex().row());
    });
    // The position arrives in viewport coordinates, as is usual for scroll areas, so it is mapped
    // from the viewport and not from the grid. exec returns only after the menu has closed, so the
    // menu can live on the stack.
    menu.exec(DBGridParams->viewport()->mapToGlobal(position));
}

QWidget *TFrmTestWindow::createDbmsOutputPage()
{
    CBDBMSOutputEnabled = new QCheckBox(QStringLiteral("Enabled"));
    CBDBMSOutputEnabled->setObjectName(QStringLiteral("CBDBMSOutputEnabled"));
    auto *clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("btnOutputClear"));
    connect(clear, &QPushButton::clicked, SMOutput, &QsciScintilla::clear);
    auto *save = new QToolButton;
    save->setObjectName(QStringLiteral("SBSaveOutput"));
    save->setIcon(QIcon(QStringLiteral(":/icons/commands/save.svg")));
    save->setToolTip(QStringLiteral("Save to file"));
    save->setAutoRaise(true);
    connect(save, &QToolButton::clicked, this, [this] { WriteChosenTextFile(SMOutput->text(), this); });
    QWidget *page = withTopPanel(toolRow({CBDBMSOutputEnabled, clear, save}), SMOutput);
    page->setObjectName(QStringLiteral("TSDBMS_Output"));
    return page;
}

QWidget *TFrmTestWindow::createHtpOutputPage()
{
    CBHtpOutputEnabled = new QCheckBox(QStringLiteral("Enabled"));
    CBHtpOutputEnabled->setObjectName(QStringLiteral("CBHtpOutputEnabled"));
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("ToolBarHtpOutput"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An empty hint falls back to the caption as the tool tip.
    const auto addTool = [toolbar](const char *name, const QString &caption, const QString &hint) {
        QAction *action = toolbar->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint.isEmpty() ? caption : hint);
        return action;
    };
    QAction *clear = addTool("tbClear", QStringLiteral("Clear"), {});
    QAction *open = addTool("tbOpen", QStringLiteral("Open"), QStringLiteral("Open from file"));
    QAction *save = addTool("tbSave", QStringLiteral("Save As"), QStringLiteral("Save to file"));
    QAction *print = addTool("tbPrint", QStringLiteral("Print"), {});
    QAction *refresh = addTool("tbHtpOutputRefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh page"));
    CBHTPOutputFormat = new QComboBox;
    CBHTPOutputFormat->setObjectName(QStringLiteral("CBHTPOutputFormat"));
    CBHTPOutputFormat->addItems({QStringLiteral("XML"), QStringLiteral("HTML")});
    // Set by hand to match the first entry of the format box. The box picks that entry while
    // addItems runs, before its change signal is connected below, so the handler does not see it.
    SynMemoHtpOutput->setSyntaxLanguage(SyntaxLanguage::Xml);
    HtmlViewer1 = new SafeHtmlView;
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));
    connect(clear, &QAction::triggered, this, [this] {
        SynMemoHtpOutput->clear();
        HtmlViewer1->clear();
        HtmlViewer1->repaint();
    });
    connect(open, &QAction::triggered, this, [this] {
        // No value comes back when no text was read, and the present page then stays untouched.
        if (const std::optional<QString> text = ReadChosenTextFile(this)) {
            SynMemoHtpOutput->setText(*text);
            renderHtp();
        }
    });
    connect(save, &QAction::triggered, this, [this] { WriteChosenTextFile(SynMemoHtpOutput->text(), this); });
    // Prints the rendered page, whereas Save As writes the source text from the editor.
    connect(print, &QAction::triggered, this, [this] { PrintDocument(*HtmlViewer1->document(), this); });
    connect(refresh, &QAction::triggered, this, &TFrmTestWindow::renderHtp);
    // Index 1 is HTML by the order of the addItems call. Only the highlighting changes; the text
    // and the rendered page stay as they are.
    connect(CBHTPOutputFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
        SynMemoHtpOutput->setSyntaxLanguage(index == 1 ? SyntaxLanguage::Html : SyntaxLanguage::Xml);
    });
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(SynMemoHtpOutput);
    splitter->addWidget(HtmlViewer1);
    splitter->setSizes({320, 544});
    QWidget *page = withTopPanel(toolRow({CBHtpOutputEnabled, toolbar, CBHTPOutputFormat}), splitter);
    page->setObjectName(QStringLiteral("TSHTPOutput"));
    return page;
}

void TFrmTestWindow::createStatusBar()
{
    StatusBarSQLWindow = CreateWindowStatusBar();
    m_caretPanel = AddStatusPanel(*StatusBarSQLWindow, 220);
    m_timerPanel = AddStatusPanel(*StatusBarSQLWindow, 120);
    m_statusPanel = AddStatusMessagePanel(*StatusBarSQLWindow, 50);
}

// The DBMS Output page has its own editor. Any other page, HTP Output, Profiler and Statistics
// included, yields the editor of the current debug tab. Callers have to allow for null, as
// keyPressEvent does.
QsciScintilla *TFrmTestWindow::GetActiveSynMemo() const
{
    return PCTestScript->currentIndex() == 1 ? SMOutput : debugPageEditor(PCDebug->currentIndex());
}

QString TFrmTestWindow::statusText() const
{
    return m_statusPanel->text();
}

QString TFrmTestWindow::timerText() const
{
    return m_timerPanel->text();
}

// The immediate repaint makes the message visible even when work that blocks the event loop
// follows; setText alone would only schedule the painting.
void TFrmTestWindow::SetStatusBarStatus(const QString &msg)
{
    m_statusPanel->setText(msg);
    m_statusPanel->repaint();
}

// A negative time clears the panel, which is how ExecuteSQL removes the previous run's time.
// Unchanged text returns early, so repeated calls do not repaint for nothing.
void TFrmTestWindow::SetStatusBarTimer(double execTimeInSec)
{
    const QString text = execTimeInSec < 0 ? QString() : SecondsToStr(execTimeInSec);
    if (m_timerPanel->text() == text)
        return;
    m_timerPanel->setText(text);
    m_timerPanel->repaint();
}

void TFrmTestWindow::updateCaretInfo(const QsciScintilla &editor)
{
    m_caretPanel->setText(GetUsefulTextInfo(editor));
}

void TFrmTestWindow::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    // The list type is spelled out so that the grid pointers convert to their common base class.
    for (QAbstractItemView *grid : std::initializer_list<QAbstractItemView *>{DBGridParams, DBGridWatchList, DBGridCallStack, DBGridBreakpoints})
        LoadGridPreferences(*grid, Preferences());
    frmStatistics->LoadPreferences();
    frmProfiler->LoadPreferences();
    CBDBMSOutputEnabled->setChecked(Preferences().boolean(QStringLiteral("CBOracleOutputEnabled")));
    CBHtpOutputEnabled->setChecked(Preferences().boolean(QStringLiteral("CBTestWindowHTPOutputEnableByDefault")));
    // Index 2 is the Breakpoints tab, by the order in which createScriptPage adds the pages.
    PCVariables->setTabVisible(2, Preferences().boolean(QStringLiteral("CBTestWindowShowBreakpointsTab")));
    SplitterCallStack->widget(1)->setVisible(Preferences().boolean(QStringLiteral("CBTestWindowShowCallStack")));
    InitHotKeys();
}

// Runs each time the window is shown, not just the first time, so the focus goes back to the
// script editor whenever the window reappears.
void TFrmTestWindow::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    updateCaretInfo(*SMSQLWin);
    SMSQLWin->setFocus();
}

void TFrmTestWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F5 is taken; with Shift, Ctrl or Alt the key goes to the base class. The event
    // is accepted even when there is no editor, so that F5 does not travel on to a parent.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (QsciScintilla *editor = GetActiveSynMemo())
            ExplainPlans::get().NewExplainPlanWndFromSynMemo(*editor, QString());
        event->accept();
        return;
    }
    TFrmMDIChildWithScript::keyPressEvent(event);
}

// Parameters

void TFrmTestWindow::ScanTestScriptVariables()
{
    // An edit in progress has to reach m_params first, since the scan works on those rows and the
    // grid is refreshed after it.
    postParamsEdit();
    m_params.ScanTestScriptVariables(SMSQLWin->text());
    m_paramsModel->rowsReplaced();
    if (m_paramsModel->rowCount() > 0)
        DBGridParams->setCurrentIndex(m_paramsModel->index(0, TestParamsModel::VariableColumn));
}

void TFrmTestWindow::ScanTestScriptVariablesFromQParams(const QStringList &columns,
                                                        const QList<QVariantList> &argumentRows)
{
    m_params.ScanTestScriptVariablesFromQParams(columns, argumentRows);
    m_paramsModel->rowsReplaced();
}

// Copies name, type, direction and text value. A raw or LOB value held in editedValue is not part
// of the backup.
std::optional<QList<BackupVariable>> TFrmTestWindow::backupVariables() const
{
    QList<BackupVariable> variables;
    for (const TestParamRow &row : m_params.rows)
        variables.append({row.Variable, row.Type, row.InOut, row.Value});
    return variables;
}

void TFrmTestWindow::restoreBackupVariables(const QList<BackupVariable> &variables)
{
    m_params.rows.clear();
    for (const BackupVariable &variable : variables) {
        TestParamRow row;
        row.Variable = variable.name;
        row.Type = variable.type;
        row.InOut = variable.inout;
        row.Value = variable.value;
        // Both values start out equal, as they do after loading a file.
        row.OLDValue = variable.value;
        m_params.rows.push_back(row);
    }
    m_paramsModel->rowsReplaced();
}

// Running

void TFrmTestWindow::ExecuteSQL()
{
    // Execute is Run while a debug run is stopped.
    if (m_debug->isStopped()) {
        debugCommand(DebugController::Command::Run);
        return;
    }
    // A second start is ignored without a message. SBExecuteWithProfilerClick makes the same test
    // beforehand and does tell the user.
    if (isRunning() || m_debug->state() != DebugController::State::Idle)
        return;
    const QString script = SMSQLWin->text();
    // A select goes ahead without the permission check; any other script needs it.
    if (!cmdIsSelect(script) && !CheckExecSQLTestWndPermission())
        return;
    SetStatusBarTimer(-1);
    SetStatusBarStatus(QString());
    // The values are bound from m_params, so one still open in a cell editor has to be committed
    // before the run.
    postParamsEdit();
    StartExecution();
    // Only an empty grid is filled from the script. Existing rows are left alone, so a variable
    // added to the script later needs a scan by the user.
    if (m_params.rows.empty())
        ScanTestScriptVariables();
    HideSelectResult();
    SetStatusBarStatus(kExecuting);
    // Lets pending paints through, so the status text and the hidden result are up to date on
    // screen before the run begins.
    QApplication::processEvents();
    SetPanelCaption(script, false);
    InternalExecuteTestWindow(script);
    // Runs whatever the outcome, which is why the return value above is not looked at: this call
    // makes Execute available again and Break unavailable.
    Debug_off(FrmQuerySelectResult ? &FrmQuerySelectResult->result().pOraQuery->command() : nullptr);
}

// An open session is kept, because Debug_off leaves it connected when it may not be closed, for
// instance with work still to be committed. The parameters are copied from the main session just
// before a logon, so a change there takes effect at the next one.
void TFrmTestWindow::connectTargetSession()
{
    if (OraSession1->isConnected())
        return;
    CopySessionParams(DM->OraSessionMain, *OraSession1);
    logOn(*OraSession1, QStringLiteral("Logging on..."));
}

void TFrmTestWindow::connectDebugSession()
{
    // A fresh logon, so that its after-connect work (the date format, "AfterConnect.sql") runs as the
    // target's does.
    DEBUG_SESSION->disconnectAside();
    CopySessionParams(DM->OraSessionMain, *DEBUG_SESSION);
    logOn(*DEBUG_SESSION, QStringLiteral("Logging on the debug session..."));
}

// A logon may wait long (a dead network; on the Demo, another session's call), so it runs on a worker
// with Break. Its after-connect work, queued to this thread, is done before this returns.
void TFrmTestWindow::logOn(OracleSession &session, const QString &what)
{
    RunWithBreak(session, windowTitle(), what, [&session] { session.connect(); });
}

// Leaves the outcome where Debug_off and the next steps look for it: m_runCancelled for a break,
// ExcMsg for an error. A SilentAbort sets neither and shows nothing.
void TFrmTestWindow::reportFailedStart(const std::exception &error)
{
    if (dynamic_cast<const SilentAbort *>(&error))
        return; // already told
    const QString text = QString::fromUtf8(error.what());
    m_runCancelled = TestRunRules::IsCancelledRun(text);
    if (m_runCancelled) {
        // Break of the logon is the user's own word, as Break of a run is.
        SetStatusBarStatus(TestRunRules::CancelledRunText());
        return;
    }
    ExcMsg = text;
    ShowErrorMsg(ExcMsg);
    SetStatusBarStatus(ExcMsg);
}

// Returns true only when the statement, and the automatic commit if it is switched on, went
// through without error or break. The order inside is fixed: command and parameters, logon,
// outputs, profiler, worker, and then the evaluation of the result.
bool TFrmTestWindow::InternalExecuteTestWindow(const QString &script)
{
    // Debug_off reads these three after the run, so they are reset first; otherwise a start that
    // fails early would be judged by the previous run's statement.
    ExcMsg.clear();
    m_runCancelled = false;
    m_lastSqlFunctionCode = 0;
    QuerySelectResult *result = nullptr;
    // The form is created by the first run and reused by later ones. HideSelectResult only hides
    // it, so its command and bound values stay available to the parameter grid.
    if (!FrmQuerySelectResult) {
        FrmQuerySelectResult = new TFrmQuerySelectResult(nullptr, tqsrSelect);
        FrmQuerySelectResult->setObjectName(QStringLiteral("FrmQuerySelectResult"));
        FrmQuerySelectResult->FrmSQLWindow = this;
        // The rows are the script's answer, never written back: the query runs as the user wrote it.
        FrmQuerySelectResult->SetReadOnlyResult();
        FrmQuerySelectResult->LoadPreferences();
        FrmQuerySelectResult->hide();
    }
    result = &FrmQuerySelectResult->result();
    result->setSession(OraSession1);
    // The substitutions go into the text before the command is prepared; the remaining parameters
    // are then set on that command.
    result->PrepareRun(m_params.SubstitutedScript(script));
    OracleQuery &query = *result->pOraQuery;
    m_params.SetTestScriptVariables(query.command());
    try {
        // The output and profiler blocks run on this session, so it has to be connected first. The
        // profiler is started last, so that the blocks that switch the outputs on are not part of
        // the recorded run.
        connectTargetSession();
        Start_HTP_Output();
        Start_DBMS_Output();
        if (bRunWithProfiler)
            startProfiler();
    } catch (const std::exception &error) {
        reportFailedStart(error);
        return false;
    }
    // Takes the starting figures for the GetStatistics call after the run. A profiler run skips
    // both calls.
    if (!bRunWithProfiler)
        frmStatistics->InitStatistics(OraSession1);

    SQLExecThreadControl worker(*result);
    worker.PaintErrorPosition = [this](int offset) {
        // A unit's page in front stays as it is: the offset is one of the script's.
        if (offset < 0 || PCDebug->currentIndex() != 0)
            return;
        SMSQLWin->setCaretOffset(offset);
        int line = 0, index = 0;
        SMSQLWin->getCursorPosition(&line, &index);
        const long visible = SMSQLWin->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
        SMSQLWin->setFirstVisibleLine(std::max(0, line - int(visible / 2)));
    };
    worker.StopTimer = [this] { stopExecutionClock(); };
    QElapsedTimer clock;
    clock.start();
    startExecutionClock();
    {
        // The scope marks the session as busy for the time of the call. m_running is set only
        // while the worker runs, and this is what lets BreakSQL reach it.
        const SessionRunScope running(OraSession1, windowTitle());
        m_running = &worker;
        worker.Run();
        m_running = nullptr;
    }
    stopExecutionClock();
    // Read before the automatic commit, so the time shown covers the statement alone: 1250 ms
    // becomes 1.25 s.
    const double elapsed = double(clock.elapsed()) / 1000.0;
    m_lastSqlFunctionCode = query.sqlFunctionCode();
    // A failed commit is turned into a failed run, so the error handling below reports it in the
    // same way as an error of the script.
    if (worker.bExecOK) {
        try {
            if (Preferences().boolean(QStringLiteral("CBTestWindowAutoCommitAfterExecute")))
                OraSession1->commit();
        } catch (const std::exception &error) {
            worker.bExecOK = false;
            worker.ErrorMsg = QString::fromUtf8(error.what());
        }
    }
    // Tested after the commit, so that a break during the commit also counts as cancelled and is
    // not shown as an error.
    m_runCancelled = !worker.bExecOK && TestRunRules::IsCancelledRun(worker.ErrorMsg);
    if (m_runCancelled) {
        // Break is the user's own word: said in the status bar, as the SQL window says it.
        SetStatusBarStatus(TestRunRules::CancelledRunText());
    } else if (!worker.bExecOK) {
        ExcMsg = worker.ErrorMsg.trimmed().isEmpty() ? QStringLiteral("Execution failed.") : worker.ErrorMsg;
        ShowErrorMsg(ExcMsg);
    } else {
        m_paramsModel->setResultHighlight(true);
    }
    if (bRunWithProfiler)
        stopProfiler();
    else
        frmStatistics->GetStatistics(OraSession1);
    if (!ExcMsg.isEmpty()) {
        SetStatusBarStatus(ExcMsg);
    } else if (!m_runCancelled) {
        SetStatusBarTimer(elapsed);
        SetStatusBarStatus(kExecuted);
    }
    PCVariables->setCurrentIndex(0);
    // Rows are shown only when the statement was a select by its function code and the query is
    // taken as active; other statements leave the result form hidden.
    if (ExcMsg.isEmpty() && !m_runCancelled && TestRunRules::IsSelectCommand(m_lastSqlFunctionCode, query.isActive()))
        ShowSelectResult(elapsed);
    return ExcMsg.isEmpty() && !m_runCancelled;
}

void TFrmTestWindow::SBExecuteWithProfilerClick()
{
    if (isRunning() || m_debug->state() != DebugController::State::Idle) {
        ShowErrorMsg(QStringLiteral("You can not execute a script with profiler because the script is already running."));
        return;
    }
    frmProfiler->clearData();
    if (!frmProfiler->Check_ProfilerSchema())
        return;
    // InternalExecuteTestWindow reads this flag to choose between profiler and statistics. The
    // guard resets it however this method is left, so the next ordinary run is not profiled.
    bRunWithProfiler = true;
    const auto plainAgain = qScopeGuard([this] { bRunWithProfiler = false; });
    ExecuteSQL();
    // The run's worker has ended here: the run is stored.
    frmProfiler->Refresh_ProfilerTestsList(true);
}

// An exception is left to the try block in InternalExecuteTestWindow, which then gives up the run
// before the script starts.
void TFrmTestWindow::startProfiler()
{
    QString user = GetUserFromWindows();
    if (user.isEmpty())
        user = QStringLiteral("Unknown");
    QTarget.setSql(ProfilerTexts::ProfilerOn);
    BindValue &result = QTarget.paramByName(QStringLiteral("r"));
    result.type = OracleType::Integer;
    result.direction = BindDirection::Out;
    BindValue &comment = QTarget.paramByName(QStringLiteral("c"));
    comment.size = 200;
    comment.value = ProfilerTexts::RunComment(QDateTime::currentDateTime(), user);
    QTarget.execute();
}

// Catches its own errors, unlike startProfiler: the script has already run, and its outcome still
// has to be reported by the caller.
void TFrmTestWindow::stopProfiler()
{
    try {
        QTarget.setSql(ProfilerTexts::ProfilerOff);
        BindValue &result = QTarget.paramByName(QStringLiteral("r"));
        result.type = OracleType::Integer;
        result.direction = BindDirection::Out;
        QTarget.execute();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

// The decision rests on the pending commit state, the last statement, an active query and the
// bound parameters. Before the first run there is no query, and an empty parameter list is passed.
bool TFrmTestWindow::TargetSessionCanDisconnect() const
{
    const OracleQuery *query = FrmQuerySelectResult ? FrmQuerySelectResult->result().pOraQuery : nullptr;
    static const std::vector<BindValue> none;
    return TestRunRules::TargetSessionCanDisconnect(CanCommitRollback(), m_lastSqlFunctionCode,
                                                    query && query->isActive(),
                                                    query ? query->command().params() : none);
}

// The order matters: the outputs are read while the session is still connected, then the commit
// state is settled, and only then may the session be logged off. The parameter results come from
// the command object, so they are shown even when the logon failed.
void TFrmTestWindow::Debug_off(const SqlCommand *script)
{
    if (OraSession1->isConnected()) {
        Extract_DBMS_Output();
        Extract_HTP_Output();
        // Whatever the run's end, Commit and Rollback follow what the session holds, earlier work
        // included: a broken run keeps the session, and its transaction, when there is one.
        const bool statementOpened = ExcMsg.isEmpty() && !m_runCancelled
                                  && UpdateCanCommitRollbackForCmd(m_lastSqlFunctionCode, SMSQLWin->text());
        // Has to come before TargetSessionCanDisconnect, which reads this state back through
        // CanCommitRollback.
        SetCanCommitRollback(statementOpened || OraSession1->inTransaction());
        // The logoff's round trip is a worker's: on the Demo it may wait for another session's call.
        if (TargetSessionCanDisconnect())
            OraSession1->disconnectAside();
    }
    if (script)
        m_params.ShowResultParams(*script);
    m_paramsModel->rowsReplaced();
    SetCanBreak(false);
    SetCanExecute(true);
    EnableDebugBtn(false);
}

// A debug run takes precedence over a plain one. When neither is going on, the call does nothing.
void TFrmTestWindow::BreakSQL()
{
    if (m_debug->state() != DebugController::State::Idle)
        m_debug->debugOff();
    else if (m_running)
        m_running->BreakSQL();
}

// Outputs

void TFrmTestWindow::Start_DBMS_Output()
{
    // With the box checked, each run enables the output again. With it cleared, the disable block
    // is sent only if the previous run had the output on; Last_DBMS_Output_Checked remembers that,
    // so later runs save the round trip.
    const bool enabled = CBDBMSOutputEnabled->isChecked();
    if (enabled) {
        if (Preferences().boolean(QStringLiteral("CBOracleOutputClearBeforeExecute")))
            SMOutput->clear();
        const int bufferSize = Preferences().integer(QStringLiteral("SEOracleOutputBufferSize"));
        QTarget.setSql(QStringLiteral("begin sys.dbms_output.enable(:s); end;"));
        BindValue &size = QTarget.paramByName(QStringLiteral("s"));
        size.type = OracleType::Integer;
        // A non-zero preference is used as it stands. For 0 the server version decides: version 9
        // gets 1000000, while version 10 and later get NULL, which dbms_output.enable takes as no
        // limit.
        size.value = bufferSize != 0 ? QVariant(bufferSize) : GetOracleVersion() < 10 ? QVariant(1000000) : QVariant();
        QTarget.execute();
    } else if (Last_DBMS_Output_Checked) {
        QTarget.setSql(QStringLiteral("begin sys.dbms_output.disable; end;"));
        QTarget.execute();
    }
    Last_DBMS_Output_Checked = enabled;
}

void TFrmTestWindow::Start_HTP_Output()
{
    if (!CBHtpOutputEnabled->isChecked())
        return;
    SynMemoHtpOutput->clear();
    HtmlViewer1->clear();
    // The web toolkit expects its count of CGI variables to be set, which a web gateway normally
    // does. In a plain session it is null, so it is set to 0 before the script calls htp; a count
    // that is already there is kept.
    QTarget.setSql(
        QStringLiteral("begin if owa.num_cgi_vars is null then owa.num_cgi_vars := 0; end if; end;"));
    QTarget.execute();
}

void TFrmTestWindow::Extract_DBMS_Output()
{
    if (CBDBMSOutputEnabled->isChecked())
        LoadDBMS_Output_ToSynMemo(*SMOutput);
    QWidget *outputPage = PCTestScript->widget(1);
    // With the page already in front there is nothing to switch to, so a refresh is enough.
    if (PCTestScript->currentWidget() == outputPage) {
        SMOutput->update();
        return;
    }
    // After an error the current page stays in front, so a position marked in the script remains
    // visible.
    if (!ExcMsg.isEmpty() || !CBDBMSOutputEnabled->isChecked())
        return;
    const int rule = Preferences().integer(QStringLiteral("RGAutoSelectOutputPage"));
    // Rule 1 always switches to the output page, rule 2 only when the editor holds text, and any
    // other value never does. The length is that of the whole editor, so output kept from earlier
    // runs counts when clearing is switched off.
    if (rule == 1 || (rule == 2 && SMOutput->length() > 0))
        PCTestScript->setCurrentWidget(outputPage);
}

// Debug_off calls this after a failed script too, so the part of the page written before the error
// can still be seen. An error in reading is reported here and does not stop the rest of Debug_off.
void TFrmTestWindow::Extract_HTP_Output()
{
    if (!CBHtpOutputEnabled->isChecked())
        return;
    try {
        OracleSql read(OraSession1);
        // In this block, ln goes into owa.get_page as the number of lines wanted and comes back as
        // the number delivered, so the loop covers just the lines received.
        read.setSql(kHtpReadBlock);
        BindValue &page = read.paramByName(QStringLiteral("o"));
        page.type = OracleType::Clob;
        page.direction = BindDirection::Out;
        read.execute();
        SynMemoHtpOutput->setText(page.value.toString());
        renderHtp();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

// Renders what the editor holds at the moment, so Refresh also shows text that was typed in or
// opened from a file.
void TFrmTestWindow::renderHtp()
{
    HtmlViewer1->setHtml(SynMemoHtpOutput->text());
    HtmlViewer1->repaint();
}

// The embedded query result

void TFrmTestWindow::ShowSelectResult(double timeOfExecution)
{
    TFrmQuerySelectResult &form = *FrmQuerySelectResult;
    const int panelWidth = PanelParamsAndResult->width();
    // A negative remembered width means none is known yet. That case, or a width larger than the
    // variables pane, gives the result half the panel: 450 of 900. A remembered 300 that fits
    // gives sizes of 600 and 300.
    const int width = LastFrmQuerySelectResultWidth < 0 || LastFrmQuerySelectResultWidth > PCVariables->width()
        ? panelWidth / 2
        : LastFrmQuerySelectResultWidth;
    // The time is stored in ten-thousandths of a second, so 1.25 s becomes 12500.
    form.result().TimeOfExecution = qint64(timeOfExecution * 10000);
    // Adding the form makes the splitter its parent, so this happens only the first time the form
    // is shown.
    if (form.parentWidget() != PanelParamsAndResult)
        PanelParamsAndResult->addWidget(&form);
    // A splitter gives a hidden pane no room, so the form is shown before the sizes are set.
    form.show();
    PanelParamsAndResult->setSizes({panelWidth - width, width});
    form.result().InitVisibleFields();
    form.UpdateSelectAttrib();
}

void TFrmTestWindow::HideSelectResult()
{
    if (!FrmQuerySelectResult)
        return;
    // The width is remembered only while the form is on screen, so that a width the user dragged
    // comes back with the next result. The queries are closed in either case.
    if (FrmQuerySelectResult->isVisible())
        LastFrmQuerySelectResultWidth = FrmQuerySelectResult->width();
    FrmQuerySelectResult->result().CloseAll();
    FrmQuerySelectResult->hide();
}

// Files

int TFrmTestWindow::GetSaveTextToFileFormatID() const
{
    return Preferences().boolean(QStringLiteral("CBSaveTestScriptinSQLFormat")) ? kSqlScriptsFileKind
                                                                                : kTestScriptsFileKind;
}

// The given editor matters only for the SQL format. The test file layout takes the script from
// SMSQLWin and adds the parameters and watches.
QString TFrmTestWindow::fileTextOf(const QsciScintilla &editor) const
{
    if (GetSaveTextToFileFormatID() == kSqlScriptsFileKind) {
        // Every line of the file ends with a line break, the last one too: CR LF unless the text breaks
        // its lines otherwise.
        const QString text = editor.text();
        if (text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r'))
            return text;
        // A text of "a", LF, "b" gets LF at its end, while one with CR LF anywhere, or a single
        // line without a break, gets CR LF. An empty text stays empty through the test above.
        const bool crlf = text.contains(QLatin1StringView("\r\n")) || !text.contains(u'\n');
        return text + (crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    }
    TestScriptContent content;
    content.script = SplitLines(SMSQLWin->text());
    content.params = m_params.rows;
    content.watches = m_watchList.rows();
    return TestScriptFileText(content);
}

void TFrmTestWindow::LoadFromFile(const QString &fileName)
{
    const ScriptFileText file = LoadScriptFile(fileName);
    const TestScriptReadResult read = ReadTestScriptFileLines(SplitLines(file.text));
    // Kept so that loading the file again leaves the view at the same place; setting the text
    // would otherwise move it.
    const int topLine = SMSQLWin->firstVisibleLine();
    // A test file's lines end in CR LF; a plain file keeps its own line ends.
    SMSQLWin->setText(read.isTestFile ? read.content.script.join(QStringLiteral("\r\n")) : file.text);
    setFileFormat(*SMSQLWin, file.format);
    m_params.rows = read.content.params;
    for (TestParamRow &row : m_params.rows)
        row.OLDValue = row.Value;
    m_paramsModel->rowsReplaced();
    // Watches are added behind those already in the list, whereas the parameter rows above are
    // replaced.
    m_watchList.rows().insert(m_watchList.rows().end(), read.content.watches.cbegin(), read.content.watches.cend());
    watchesReplaced();
    // After an incomplete read the loaded content is still shown, but the window keeps its former
    // file name and caption.
    if (read.complete) {
        FileInfo().SetFileName(fileName);
        SetPanelCaption(fileName, true);
        FileInfo().FalseChanged();
    }
    // These resets have to follow setText, whose change signal marks the window as needing a save.
    // Done earlier, they would leave a freshly loaded file looking modified.
    SMSQLWin->resetLineStates();
    SMSQLWin->setFirstVisibleLine(topLine);
    SMSQLWin->setModified(false);
    SetNeedSave(false);
}
