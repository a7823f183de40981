// The test window as the view of its debug runs: the actions, the pages of the units the program
// stops in, the current-line and breakpoint marks, the call stack and the breakpoint grid.

#include "plsql/testwindow/TFrmTestWindow.h"

#include "core/editor/EditorHelpers.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/HotKeyCodes.h"
#include "core/services/HotKeyServices.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/statement/OracleSql.h"
#include "core/sqltext/StatementText.h"
#include "platform/oracle/driver/NestedRows.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/DebugServerCalls.h"
#include "plsql/debug/DebugSessionSql.h"
#include "plsql/testwindow/TFrmSQLTextEditorExecuteInDebugSession.h"
#include "sqlwindows/valueeditor/TFrmCursorResult.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/testwindow/TestParamsModel.h"
#include "plsql/testwindow/TestRunRules.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mdichild/ScriptEditorEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QCloseEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <numeric>

namespace {

// The gutter images of the debugger's line marks.
constexpr std::pair<SyntaxEditor::LineMark, int> kLineMarkImages[] = {{SyntaxEditor::LineMark::CurrentLine, 116},
                                                                      {SyntaxEditor::LineMark::CurrentBreakpointLine, 117},
                                                                      {SyntaxEditor::LineMark::BreakpointLine, 118},
                                                                      {SyntaxEditor::LineMark::InactiveBreakpointLine, 120},
                                                                      {SyntaxEditor::LineMark::RefusedBreakpointLine, 119},
                                                                      {SyntaxEditor::LineMark::SettableLine, 115}};
// The name a stop or a breakpoint carries when it belongs to the test script's own block. Together
// with an empty name it leads to tab 0, the script page, wherever a unit is turned into a page.
const QString kAnonymousUnit = QStringLiteral("<ANONYMOUS>");

// The fields of MT_Breakpoints, in grid order; Status is kept, not shown.
enum BreakpointField { kActiveField, kTypeField, kOwnerField, kNameField, kLineField, kStatusField };

// One clock, built at the first call, serves each test window's controller until setDebugClock
// puts another in its place.
SystemDebugClock &systemDebugClock()
{
    static SystemDebugClock clock;
    return clock;
}

// One button of the debug toolbar. The name becomes the action's object name, by which debugAction
// finds it, so it has to match the strings in kDebugHotKeys and in the command lists further down.
// An empty key leaves the action without a shortcut.
struct DebugActionSpec
{
    const char *name;
    const char *caption;
    QKeySequence key;
};

// The rows of the preferences' hot-key table that give the debug commands their keys.
constexpr std::pair<int, const char *> kDebugHotKeys[] = {
    {22, "actStartDebugger"}, {23, "actStepInto"}, {24, "actStepOver"}, {25, "actStepOut"}, {26, "actGotoNextException"},
};

// The tooltip is built from the action's text and not from the old tooltip, so a second call
// replaces the key instead of adding another. With F8 the Run button reads "Run (F8)", with an
// empty key just "Run".
void setActionKey(QAction &action, const QKeySequence &key)
{
    action.setShortcut(key);
    action.setToolTip(key.isEmpty() ? action.text() : action.text() + QStringLiteral(" (%1)").arg(key.toString()));
}

// Returns a grid with its columns but no rows and no parent. The caller has to hand it to a tab or
// layout, which then owns it.
QTableWidget *debugGrid(const char *name, const QStringList &titles)
{
    auto *grid = new QTableWidget(0, int(titles.size()));
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(titles);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

// Takes away just the editable flag, so the cell can still be selected and double-clicked. The
// item belongs to nobody until setItem gives it to a table.
QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// Builds the controller, the toolbar and the wiring between them. The window's layout, the script
// editor, the debug tabs, the parameter grid and the variables tabs must exist already: the calls
// at the end use the tab bar of PCDebug, and EnableDebugBtn works on DBGridParams and PCVariables.
void TFrmTestWindow::createDebugger()
{
    // Each text change starts the timer anew, so a burst of typing leads to one repaint 200 ms
    // after the last change instead of one for each key.
    m_debugMarksDelay.setSingleShot(true);
    m_debugMarksDelay.setInterval(200);
    connect(&m_debugMarksDelay, &QTimer::timeout, this, &TFrmTestWindow::paintAllDebugMarks);
    m_debug = new DebugController(systemDebugClock(), this);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBarDebug"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The keys of the hot-key rows come with InitHotKeys.
    const DebugActionSpec specs[] = {
        {"actStartDebugger", "Start Debugger", {}},
        {"tbRun", "Run", QKeySequence(Qt::Key_F8)},
        {"actStepInto", "Step Into", {}},
        {"actStepOver", "Step Over", {}},
        {"actStepOut", "Step Out", {}},
        {"actGotoNextException", "Goto Next Exception", {}},
        {"actExecuteSQLInDebugSession", "Execute SQL in Debug Session...", {}},
    };
    for (const DebugActionSpec &spec : specs) {
        QAction *action = toolbar->addAction(QString::fromLatin1(spec.caption));
        action->setObjectName(QLatin1String(spec.name));
        setActionKey(*action, spec.key);
        // The key counts while the focus is inside this window. Several test windows can be open,
        // and with a wider context their equal keys would be ambiguous and trigger none of them.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The window must hold the action as well: the shortcut context is taken from the widgets
        // an action was added to, and with the toolbar alone the key would not work from the
        // editors.
        addAction(action);
    }
    // Has to follow the loop, since it finds the actions by the object names given there.
    InitHotKeys();
    // The cast is not checked, so the window's top layout has to stay a QVBoxLayout. Index 0 puts
    // the toolbar above everything else.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, toolbar);
    connect(&debugAction("actStartDebugger"), &QAction::triggered, this, &TFrmTestWindow::actStartDebuggerExecute);
    const std::pair<const char *, DebugController::Command> commands[] = {
        {"tbRun", DebugController::Command::Run},
        {"actStepInto", DebugController::Command::StepInto},
        {"actStepOver", DebugController::Command::StepOver},
        {"actStepOut", DebugController::Command::StepOut},
        {"actGotoNextException", DebugController::Command::NextException},
    };
    // Each command goes through debugCommand, which turns it away while the program is not
    // stopped. The lambda keeps its own copy of the command, as the table is gone once this method
    // returns.
    for (const auto &[name, command] : commands)
        connect(&debugAction(name), &QAction::triggered, this, [this, command] { debugCommand(command); });
    connect(&debugAction("actExecuteSQLInDebugSession"), &QAction::triggered, this, &TFrmTestWindow::actExecuteSQLInDebugSessionExecute);
    connect(m_debug, &DebugController::stopped, this, &TFrmTestWindow::onDebugStopped);
    connect(m_debug, &DebugController::ended, this, &TFrmTestWindow::onDebugEnded);
    // debugCommand switched the step buttons off when it sent the command. No new stop follows a
    // failed call, so they are switched on here.
    connect(m_debug, &DebugController::callFailed, this, [this](const QString &error) {
        EnableDebugBtn(true);
        ShowErrorMsg(error);
    });
    connect(m_debug, &DebugController::notice, this, &TFrmTestWindow::SetStatusBarStatus);
    connect(m_debug, &DebugController::breakpointsChanged, this, &TFrmTestWindow::paintAllDebugMarks);
    connect(m_debug, &DebugController::targetSessionLeft, this, &TFrmTestWindow::replaceLeftSession);
    connect(m_debug, &DebugController::leftTargetReturned, this, &TFrmTestWindow::releaseLeftSession);
    setUpDebugEditor(*SMSQLWin);
    createDebugPageMenu();
    createSetVariablePanel();
    // Starting state: the controller is idle, so this leaves Start on and the stepping commands
    // off.
    EnableDebugBtn(false);
}

// Can be called again after the preferences change, as setActionKey replaces the old key. A
// command whose id is not in the table loses its shortcut but keeps its button. Run is not in
// kDebugHotKeys and keeps the F8 given in createDebugger.
void TFrmTestWindow::InitHotKeys()
{
    const QList<HotKeyRow> rows = HotKeys::get().hotKeys();
    for (const auto &[id, name] : kDebugHotKeys) {
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const HotKeyRow &candidate) { return candidate.id == id; });
        setActionKey(debugAction(name), row == rows.end() ? QKeySequence() : HotKeyCodes::keySequence(row->keys));
    }
}

void TFrmTestWindow::setDebugClock(DebugClock &clock)
{
    m_debug->setClock(clock);
}

// Searches the window's children by object name. The name must be one that createDebugger gave
// out; the assert that checks this is compiled out of release builds.
QAction &TFrmTestWindow::debugAction(const char *name) const
{
    auto *action = findChild<QAction *>(QLatin1String(name));
    Q_ASSERT(action);
    return *action;
}

QWidget *TFrmTestWindow::createCallStackPage()
{
    DBGridCallStack = debugGrid("DBGridCallStack", {QStringLiteral("Call stack")});
    DBGridCallStack->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long unit name gives way before the line it stopped at.
    DBGridCallStack->setTextElideMode(Qt::ElideMiddle);
    // The unit's owner, name and line were stored on the item by Show_CallStack under three user
    // roles, so the displayed text need not be parsed. A caller unit has a page once the program
    // has stopped in it; before that the user is told that there is none.
    connect(DBGridCallStack, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QString owner = DBGridCallStack->item(row, 0)->data(Qt::UserRole).toString();
        const QString name = DBGridCallStack->item(row, 0)->data(Qt::UserRole + 1).toString();
        const int line = DBGridCallStack->item(row, 0)->data(Qt::UserRole + 2).toInt();
        int page = 0;
        if (!name.isEmpty() && name != kAnonymousUnit) {
            const auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(), [&](const DebugPage &candidate) {
                return candidate.owner.compare(owner, Qt::CaseInsensitive) == 0 && candidate.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (found == m_debugPages.end()) {
                ShowErrorMsg(QStringLiteral("Page not found"));
                return;
            }
            // The tab is looked up by its widget, since the position in m_debugPages is not a tab
            // index: tab 0 is the script, which has no entry there.
            page = PCDebug->indexOf(found->page);
        }
        showServerLine(page, line);
    });
    return DBGridCallStack;
}

QWidget *TFrmTestWindow::createBreakpointsPage()
{
    MT_Breakpoints = new MemTable(this);
    MT_Breakpoints->setObjectName(QStringLiteral("MT_Breakpoints"));
    // The fields must be added in the order of BreakpointField, because the enum values serve as
    // field and column numbers throughout. A new field needs its enum value at the same place.
    MT_Breakpoints->addField({QStringLiteral("StatusCh"), FieldKind::String, 1});
    MT_Breakpoints->addField({QStringLiteral("Type"), FieldKind::String, 30});
    MT_Breakpoints->addField({QStringLiteral("Owner"), FieldKind::String, 30});
    MT_Breakpoints->addField({QStringLiteral("Name"), FieldKind::String, 30});
    // A number, so that a title click puts line 9 before line 10; a line that is no number is null.
    MT_Breakpoints->addField({QStringLiteral("Line"), FieldKind::Integer});
    MT_Breakpoints->addField({QStringLiteral("Status"), FieldKind::Integer});
    MT_Breakpoints->field(kActiveField).setDisplayLabel(QStringLiteral("Active"));
    MT_Breakpoints->open();
    DBGridBreakpoints = new DataGrid;
    DBGridBreakpoints->setObjectName(QStringLiteral("DBGridBreakpoints"));
    DBGridBreakpoints->setDataSet(MT_Breakpoints);
    DBGridBreakpoints->setFieldVisible(kStatusField, false);
    // The box maps to the texts "1" and "0", which are what UpdateBreakpointsWindow and
    // setRowChecked write and what the handlers compare with.
    DBGridBreakpoints->setCheckBoxColumn(kActiveField, CheckBoxValues::oneZero());
    for (const int column : {kTypeField, kOwnerField, kNameField, kLineField})
        DBGridBreakpoints->setColumnReadOnly(column, true);
    DBGridBreakpoints->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridBreakpoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridBreakpoints->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter row is the grid's find: the rows holding the typed texts stay.
    DBGridBreakpoints->setFilterRowVisible(true);
    DBGridBreakpoints->horizontalHeader()->setStretchLastSection(true);
    connect(DBGridBreakpoints, &DataGrid::cellEdited, this, [this](const QModelIndex &index) {
        // The row ticked is the current record: posting the row ticked before may have moved it.
        const int row = MT_Breakpoints->recNo() - 1;
        // recNo counts from 1, so the first record gives row 0 and a table without a current
        // record gives -1, which is passed over.
        if (index.column() == kActiveField && row >= 0)
            breakpointRowToggled(row, MT_Breakpoints->valueAt(row, kActiveField).toString() == u"1");
    });
    // A double click on the Active box is a matter of ticking it, so it does not also jump to the
    // source.
    connect(DBGridBreakpoints, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != kActiveField)
            DBGridBreakpointsDblClick(index.row());
    });
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridBreakpoints);
    auto *tools = new QToolBar;
    tools->setOrientation(Qt::Vertical);
    // Adds one button to the vertical bar. The handler is tied to the window as its receiver, so
    // it is disconnected when the window goes.
    const auto tool = [this, tools](const char *name, const QString &hint, QStyle::StandardPixmap icon, auto handler) {
        QAction *action = tools->addAction(style()->standardIcon(icon), hint);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
    };
    tool("tbDeleteSelectedBreakpoint", QStringLiteral("Delete Selected Breakpoint"), QStyle::SP_DialogDiscardButton,
         [this] { deleteSelectedBreakpoint(); });
    tool("tbDeleteAllBreakpoints", QStringLiteral("Delete All Breakpoints"), QStyle::SP_TrashIcon, [this] { deleteAllBreakpoints(); });
    tool("tbEnableAllBreakpoints", QStringLiteral("Enable All Breakpoints"), QStyle::SP_DialogYesButton,
         [this] { setAllBreakpointsEnabled(true); });
    tool("tbDisableAllBreakpoints", QStringLiteral("Disable All Breakpoints"), QStyle::SP_DialogNoButton,
         [this] { setAllBreakpointsEnabled(false); });
    layout->addWidget(tools);
    return page;
}

// Falls back to the script editor for tab 0, for a negative index and for a tab without an entry
// in m_debugPages, so callers get an editor in each case. Whoever must know whether a real unit
// page was found compares the result with SMSQLWin, as isClosableDebugPage does.
SyntaxEditor *TFrmTestWindow::debugPageEditor(int page) const
{
    if (page <= 0)
        return SMSQLWin;
    const QWidget *widget = PCDebug->widget(page);
    const auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(),
                                    [widget](const DebugPage &candidate) { return candidate.page == widget; });
    return found == m_debugPages.end() ? SMSQLWin : found->editor;
}

// Null means that the editor is not a unit page, as with the script editor. The pointer leads into
// the vector m_debugPages, so it must not be kept across opening or closing a page.
const TFrmTestWindow::DebugPage *TFrmTestWindow::pageOfEditor(const SyntaxEditor &editor) const
{
    const auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(),
                                    [&editor](const DebugPage &candidate) { return candidate.editor == &editor; });
    return found == m_debugPages.end() ? nullptr : &*found;
}

// To be called once for each editor, as a second call would connect the gutter click twice and a
// click would set a breakpoint and take it away again.
void TFrmTestWindow::setUpDebugEditor(SyntaxEditor &editor)
{
    for (const auto &[mark, image] : kLineMarkImages)
        editor.setLineMarkImage(mark, ProgramImages::objectImage(image).pixmap(14, 14));
    // The editor is captured by reference. That holds because the editor is the sender: when its
    // page is deleted, the connection goes with it.
    connect(&editor, &QsciScintilla::marginClicked, this,
            [this, &editor](int margin, int line, Qt::KeyboardModifiers) { debugGutterClicked(editor, margin, line); });
    // Which lines may take a breakpoint follows the text, once typing pauses.
    connect(&editor, &QsciScintilla::textChanged, &m_debugMarksDelay, qOverload<>(&QTimer::start));
    // Gives a new editor its first marks even if nobody types in it.
    m_debugMarksDelay.start();
}

// Start

void TFrmTestWindow::actStartDebuggerExecute()
{
    // The action can also come from its key, so the state is tested here and not left to the
    // button. A plain run of the script blocks a debug run as well.
    if (m_debug->state() != DebugController::State::Idle || isRunning())
        return;
    const QString script = SMSQLWin->text();
    // A query or DML statement runs plainly, under that run's own protection check.
    if (TestRunRules::cmdIsSelectOrDML(script)) {
        ExecuteSQL();
        return;
    }
    // The block runs under the same protection as Execute; a refusal leaves Start as it was.
    if (!CheckExecSQLTestWndPermission())
        return;
    StartExecution();
    ExcMsg.clear();
    m_runCancelled = false;
    SetStatusBarTimer(-1);
    SetStatusBarStatus(QString());
    PCDebug->setCurrentIndex(0);
    // The units may have been recompiled since the last run. The pages stay open with their old
    // text, and ActivatePage reads a source again when the program first stops there.
    for (DebugPage &page : m_debugPages)
        page.bSrcOld = true;
    // Just Start is switched off here. EnableDebugBtn would also change the stepping commands, the
    // Break state and the parameter grid.
    debugAction("actStartDebugger").setEnabled(false);
    // A value still being typed in the grid must reach m_params before the variables are bound
    // below.
    postParamsEdit();
    // An empty list is filled from the script's bind names. A list that has rows is left alone,
    // with the types and values the user gave it.
    if (m_params.rows.empty())
        ScanTestScriptVariables();
    DBGridCallStack->setRowCount(0);
    HideSelectResult();
    SetPanelCaption(script, false);
    // The text is set before the variables, which are then put on that statement's command. Until
    // start takes it over the statement belongs to this method, so a failed logon destroys it on
    // return.
    auto statement = std::make_unique<OracleSql>(OraSession1);
    statement->setSql(m_params.SubstitutedScript(script));
    m_params.SetTestScriptVariables(statement->command());
    // Nothing is armed on the target before both sessions are logged on: a failed or broken logon
    // leaves a plain session behind.
    try {
        // The old connection is dropped when there is nothing to commit or roll back. With open
        // work it is kept, because disconnecting would take that work out of the user's hands.
        if (!CanCommitRollback())
            OraSession1->disconnectAside();
        connectTargetSession();
        // The output set-up runs statements on the target session, so it comes after that
        // session's logon.
        Start_HTP_Output();
        Start_DBMS_Output();
        connectDebugSession();
    } catch (const std::exception &error) {
        // The run has not been marked on the session and the controller has not started, so there
        // is nothing to undo in either. Debug_off gets null since no statement was executed.
        reportFailedStart(error);
        Debug_off(nullptr);
        return;
    }
    SetStatusBarStatus(QStringLiteral("Debugging..."));
    startExecutionClock();
    // Held from here to the run's end: the target session is the run's, a stop included.
    m_debugRun.emplace(OraSession1, windowTitle());
    // The statement's ownership passes to the controller, and from here the run lives in its
    // signals: onDebugStopped at each stop and onDebugEnded once at the end. After this line the
    // statement is reached through m_debug->script().
    m_debug->start({OraSession1, DEBUG_SESSION, std::move(statement), GetOracleVersion()});
}

// Sends one step or run command to the stopped program. The second test matters during a bulk
// breakpoint action: waitForDebuggerCall handles events while it waits, and a step key pressed
// then would move the program on under the rows being worked through.
void TFrmTestWindow::debugCommand(DebugController::Command command)
{
    if (!m_debug->isStopped() || m_waitingForDebugger)
        return;
    // Run may go on to the end, so the stack of the current stop is cleared. A step returns to the
    // tab of the current stop first, in case the user was looking at another page.
    if (command == DebugController::Command::Run) {
        m_paramsModel->setResultHighlight(true);
        postParamsEdit();
        DBGridCallStack->setRowCount(0);
    } else if (CurrentDebugEditor) {
        // pageOfEditor cannot give null here: CurrentDebugEditor is set by ActivatePage to the
        // script editor or a unit page's editor, and isClosableDebugPage refuses to close the page
        // the program is stopped in.
        PCDebug->setCurrentIndex(CurrentDebugEditor == SMSQLWin ? 0 : PCDebug->indexOf(pageOfEditor(*CurrentDebugEditor)->page));
    }
    // The buttons go off when the controller accepted the command, and come back with the next
    // stop or with callFailed. Break is left as it is, so a program that does not stop again can
    // still be broken off.
    if (m_debug->command(command)) {
        for (const char *name : {"tbRun", "actStepInto", "actStepOver", "actStepOut", "actGotoNextException", "actExecuteSQLInDebugSession"})
            debugAction(name).setEnabled(false);
    }
}

// True stands for a program that is stopped and waits for a command. False does not by itself mean
// that the run is over, which is why Start also asks for the idle state. While the program is
// stopped the parameters cannot be edited in the grid.
void TFrmTestWindow::EnableDebugBtn(bool AValue)
{
    debugAction("actStartDebugger").setEnabled(!AValue && m_debug->state() == DebugController::State::Idle);
    for (const char *name : {"tbRun", "actStepInto", "actStepOver", "actStepOut", "actGotoNextException", "actExecuteSQLInDebugSession"})
        debugAction(name).setEnabled(AValue);
    SetCanBreak(AValue);
    DBGridParams->setEditTriggers(AValue ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                               | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (AValue)
        PCVariables->setCurrentIndex(1);
}

void TFrmTestWindow::onDebugStopped(const DebugStop &stop)
{
    // A page that cannot be shown must not leave the stopped program without its step commands.
    ++m_stopCount;
    QString pageError;
    try {
        // False means that another run holds the main session, from which sources are read. The
        // page is already open with a note in it, and its text is filled in later.
        if (!ActivatePage(stop.nameSpace, stop.owner, stop.name))
            showStopSourceWhenFree(stop);
    } catch (const SilentAbort &) {
    } catch (const std::exception &error) {
        pageError = QString::fromUtf8(error.what());
    }
    // The message appears on leaving the method, when the buttons, the line mark and the watches
    // have been dealt with.
    const auto showPageError = qScopeGuard([&pageError] {
        if (!pageError.isEmpty())
            ShowErrorMsg(pageError);
    });
    if (stop.line > 0) {
        Show_CallStack(stop.callStack);
        UpdateBreakpointsWindow(stop.breakpoints);
    }
    EnableDebugBtn(true);
    GotoCursor(stop.line);
    // Must follow EnableDebugBtn(true), which has just chosen the other tab and would override
    // this choice.
    if (stop.line == 0 && PCDebug->currentIndex() == 0)
        PCVariables->setCurrentIndex(0);
    if (stop.line > 0)
        RefreshVariablesValues();
}

// Waits for the main session and then shows the source of a stop. The stop is copied into the
// callback together with its number. If it was queued at stop 3 and the program has stepped on to
// stop 4 by then, the numbers differ and nothing is shown. The counter does not change when a run
// ends, so m_debugRun is tested too; and as it is not reset for a new run, an old callback cannot
// match a stop of the next one.
void TFrmTestWindow::showStopSourceWhenFree(const DebugStop &stop)
{
    SessionRuns::instance().whenFree(&DM->OraSessionMain, this, [this, stop, number = m_stopCount] {
        if (number != m_stopCount || !m_debugRun)
            return;
        // Called where the other run ends, which takes no exception.
        try {
            // Another run may have taken the session again before this callback came. The wait
            // then starts over, still for the same stop.
            if (ActivatePage(stop.nameSpace, stop.owner, stop.name))
                GotoCursor(stop.line);
            else
                showStopSourceWhenFree(stop);
        } catch (const SilentAbort &) {
        } catch (const std::exception &error) {
            ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
}

// Winds up a debug run: it releases the session, reports the result, hands the outputs to
// Debug_off and clears the marks. The mark on the target session goes first, so that the session
// no longer counts as running for the work below and a waiting source read finds the run gone.
void TFrmTestWindow::onDebugEnded(const DebugRunEnd &end)
{
    m_debugRun.reset();
    stopExecutionClock();
    ExcMsg = end.error;
    DBGridCallStack->setRowCount(0);
    // Decided from the error text, so it has to be worked out before ExcMsg is cleared for a
    // cancelled run.
    const bool cancelled = TestRunRules::IsCancelledRun(ExcMsg);
    m_runCancelled = cancelled;
    if (!ExcMsg.isEmpty() && !cancelled) {
        // This one error is put in the status bar without a message box.
        if (!ExcMsg.contains(QLatin1StringView("ORA-06543"))) {
            // The offset refers to the script's text, so the caret moves when the script page is
            // in front, the offset is positive and the statement did start.
            if (PCDebug->currentIndex() == 0 && end.errorOffset > 0 && !end.startFailed)
                SMSQLWin->setCaretOffset(end.errorOffset);
            ShowErrorMsg(ExcMsg);
        }
        SetStatusBarStatus(ExcMsg);
    } else if (cancelled) {
        SetStatusBarStatus(TestRunRules::CancelledRunText());
    } else if (!end.targetLeft) {
        // A run whose target session was left behind did not finish, so it is not reported as
        // executed.
        SetStatusBarStatus(QStringLiteral("Executed."));
    }
    if (cancelled)
        ExcMsg.clear();
    // Said after the normal status so that it is the text that remains. The exchange empties the
    // member, and the next run does not repeat it.
    if (!m_lostWorkNotice.isEmpty()) {
        const QString notice = std::exchange(m_lostWorkNotice, QString());
        SetStatusBarStatus(notice);
        ShowErrorMsg(notice);
    }
    // The stop is forgotten before paintAllDebugMarks, otherwise the current-line mark would be
    // drawn again. It also makes the page of the last stop closable.
    FCurrentLine = -1;
    CurrentDebugEditor = nullptr;
    OracleSql *script = m_debug->script();
    // The controller may have no statement, for instance after a start that failed. The function
    // code is then 0 and Debug_off receives null.
    m_lastSqlFunctionCode = script ? script->sqlFunctionCode() : 0;
    Debug_off(script ? &script->command() : nullptr);
    paintAllDebugMarks();
    PCDebug->setCurrentIndex(0);
    if (SMSQLWin->isVisible())
        SMSQLWin->setFocus();
    // Comes last: if the user asked to close during the run, the close is queued from here.
    closeWhenRunHasEnded();
}

// SQL in the debugged session, while stopped: a statement runs there as typed; a query is described
// on the debugger session and its rows come back as text, shown in a read-only window.
void TFrmTestWindow::actExecuteSQLInDebugSessionExecute()
{
    if (!m_debug->isStopped())
        return;
    QString text;
    if (!TFrmSQLTextEditorExecuteInDebugSession::instance(*window()).ask(text))
        return;
    const bool query = cmdIsSelect(text);
    // A query passes without this check. Other statements need the same permission as Execute.
    if (!query && !CheckExecSQLTestWndPermission())
        return;
    try {
        DebugServerCalls::requireSendableToTarget(text);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    // What the worker brings back. The first lambda fills it and the second reads it after the
    // call has ended. Both hold the shared pointer, so it outlives this method, which returns
    // before the call is done.
    struct Answer
    {
        QList<ColumnInfo> columns;
        DebugSqlAnswer sql;
    };
    auto answer = std::make_shared<Answer>();
    m_debug->inspect(
        [text, query, answer](const DebugServerCalls &calls) {
            if (!query) {
                answer->sql = calls.executeInTarget(text);
                return;
            }
            // The columns have to be known first, since the block that fetches the rows is written
            // from them.
            answer->columns = calls.describe(text);
            answer->sql = calls.queryInTarget(DebugQueryBlock(text, answer->columns));
        },
        [answer, query](const DebugWorker::Outcome &outcome) {
            // There are two places for an error: the outcome tells that the call itself failed,
            // and the answer carries the error the statement raised in the debugged session.
            const QString error = outcome.failed() ? outcome.error : answer->sql.error;
            if (!error.isEmpty()) {
                ShowErrorMsg(error);
                return;
            }
            // A statement other than a query has no rows to show. DM is tested because the answer
            // comes later, when the data module may be gone.
            if (!query || !DM)
                return;
            NestedRows rows;
            // The described type is replaced: a DATE or NUMBER column would otherwise be announced
            // to the viewer with a type its text cells do not have.
            for (ColumnInfo column : std::as_const(answer->columns)) {
                // Every value comes back as text.
                column.type = OracleType::String;
                column.typeName = QStringLiteral("VARCHAR2");
                column.size = 1000;
                rows.columns.append(column);
            }
            // Uses the number of columns to form the rows, so the column loop has to run before
            // it.
            rows.rows = DebugQueryRows(answer->sql.lengths, answer->sql.values, int(rows.columns.size()));
            TFrmCursorResult::OpenRowsViewer(QStringLiteral("Dataset viewer"), std::move(rows), DM->OraSessionMain);
        });
}

// A window with a debug run cannot close at once, because a worker is still using its sessions.
// The close is refused, the user is asked, and the wish is kept in m_closeWhenRunEnds until
// closeWhenRunHasEnded carries it out. A second attempt does not ask again but sends debugOff once
// more.
void TFrmTestWindow::closeEvent(QCloseEvent *event)
{
    // Both tests are needed: the controller can be idle while the call of a session that was left
    // behind is still running.
    if (m_debug->state() == DebugController::State::Idle && !m_debug->hasRunningCalls()) {
        TFrmMDIChildWithScript::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_closeWhenRunEnds || AskTerminateExecution()) {
        m_closeWhenRunEnds = true;
        m_debug->debugOff();
    }
}

// The window goes on with a fresh session; the left one stays with its call.
void TFrmTestWindow::replaceLeftSession(OracleSession *session)
{
    // The signal may name a session that is no longer this window's own. There is nothing to
    // replace then.
    if (session != OraSession1)
        return;
    // Read before the session is replaced, as the fresh one says nothing about the work that was
    // open on the old one.
    const bool heldWork = CanCommitRollback() || session->inTransaction();
    // Without a session handed back nothing was replaced, so the commit state stays as it is and
    // no notice is prepared.
    if (std::shared_ptr<OracleSession> left = replaceOwnSession()) {
        // The controller takes over ownership, which keeps the session alive for the worker still
        // inside its call. When that call returns, releaseLeftSession ends it.
        m_debug->keepLeftSession(std::move(left));
        // The fresh session holds nothing; the left one's work is rolled back when its call returns.
        SetCanCommitRollback(false);
        // Stored instead of shown, because the run is still ending. onDebugEnded says it after its
        // own status text.
        if (heldWork)
            m_lostWorkNotice = QStringLiteral("The debugged session did not return from its call and was replaced:"
                                              " its uncommitted changes are gone (rolled back).");
    }
}

// A left session's call came back: its run was broken, so nothing of its work is kept.
void TFrmTestWindow::releaseLeftSession(OracleSession *session)
{
    try {
        // Rolled back before the disconnect, since Oracle can commit open work on an orderly
        // logoff.
        if (session->isConnected())
            session->rollback();
        session->disconnect();
    } catch (const std::exception &) {
        // A session that fails its rollback or logoff is gone all the same.
    }
    // This call may have been the last thing a closing window was waiting for.
    closeWhenRunHasEnded();
}

// QTarget is a statement object of its own and does not follow the base class. Without this line
// the output calls would still go to the previous session.
void TFrmTestWindow::SetSession(OracleSession &session)
{
    TFrmMDIChildWithScript::SetSession(session);
    QTarget.setSession(&session);
}

// Called at the end of a run and again when a left session's call returns. Whichever comes last
// finds the controller idle with no running calls, and that one closes the window.
void TFrmTestWindow::closeWhenRunHasEnded()
{
    if (!m_closeWhenRunEnds || m_debug->state() != DebugController::State::Idle || m_debug->hasRunningCalls())
        return;
    // Cleared before the close is queued, so that a second call does not queue another.
    m_closeWhenRunEnds = false;
    // Queued: the run's end handlers finish before the window goes.
    QTimer::singleShot(0, this, [this] {
        // Inside the MDI area the surrounding subwindow is closed, so that no empty frame stays
        // behind. The close passes through closeEvent again, which now finds nothing running.
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()))
            subWindow->close();
        else
            close();
    });
}

// Pages

bool TFrmTestWindow::ActivatePage(int nameSpace, const QString &owner, const QString &name)
{
    // The script editor is the answer for an empty or anonymous unit. For another unit its page is
    // found or created, its source read if it is out of date, and its tab brought to the front.
    SyntaxEditor *editor = SMSQLWin;
    QString readError;
    bool sourceRead = true;
    if (!name.isEmpty() && name != kAnonymousUnit) {
        // The name space is part of the key, so a package specification (1) and its body (2) get
        // separate pages although owner and name are equal.
        auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(), [&](const DebugPage &page) {
            return page.nameSpace == nameSpace && page.owner == owner && page.name == name;
        });
        if (found == m_debugPages.end()) {
            DebugPage page;
            page.nameSpace = nameSpace;
            page.owner = owner;
            page.name = name;
            page.editor = new SyntaxEditor;
            page.editor->setObjectName(QStringLiteral("SynMemo__%1").arg(m_debugPages.size()));
            // The editor is itself the tab's widget, so deleting the page in closeDebugPage
            // deletes the editor too.
            page.page = page.editor;
            InitSynMemoEvents(*page.editor, true);
            page.editor->setMarginLineNumbers(0, true);
            page.editor->setMarginWidth(0, QStringLiteral("00000"));
            setUpDebugEditor(*page.editor);
            // Makes the new page go through the same reading step below as a page left over from
            // an earlier run.
            page.bSrcOld = true;
            PCDebug->addTab(page.page, owner + u'.' + name);
            m_debugPages.push_back(page);
            // Taken after push_back, which can move the vector's elements and make an earlier
            // iterator invalid.
            found = std::prev(m_debugPages.end());
        }
        if (found->bSrcOld) {
            // A source that cannot be read leaves the page to say so, marked to be read again.
            QString text;
            const SessionRuns &runs = SessionRuns::instance();
            // Reading now would collide with the statement running on the main session. The page
            // gets a note, bSrcOld stays true and the method returns false, so that
            // showStopSourceWhenFree can try again.
            if (runs.isRunning(&DM->OraSessionMain)) {
                sourceRead = false;
                text = QStringLiteral("/* Source code for %1.%2 is read when the session is free. %3 */")
                           .arg(owner, name, runs.busyText(&DM->OraSessionMain));
            } else {
                try {
                    text = GetObjText(nameSpace, owner, name, found->typeText, found->LineOffset);
                    // Reached when the read did not throw. After an error the flag stays set, and
                    // the next stop in this unit reads the source again.
                    found->bSrcOld = false;
                } catch (const std::exception &error) {
                    // Kept and not thrown on, so that the page is still shown and becomes the
                    // current one. The error is thrown at the end of the method.
                    readError = QString::fromUtf8(error.what());
                }
            }
            // GetObjText has filled typeText through its reference parameter. The type derived
            // from it goes with breakpoints set on this page and picks the tab's icon.
            found->type = GetObjectTypeFromText(found->typeText);
            if (text.isEmpty())
                text = QStringLiteral("/* Source code for %1 %2.%3 is not available */").arg(found->typeText, owner, name);
            // Equal text is not set again, which would move the caret and the scroll position. The
            // read-only state is lifted for the change because the editor ignores new text while
            // it is on.
            if (found->editor->text() != text) {
                found->editor->setReadOnly(false);
                found->editor->setText(text);
                found->editor->setReadOnly(true);
            }
            PCDebug->setTabIcon(PCDebug->indexOf(found->page),
                                ProgramImages::objectImage(GetObjectDefImageIndex(found->type, oswjNormal)));
        }
        editor = found->editor;
        PCDebug->setCurrentWidget(found->page);
    } else {
        PCDebug->setCurrentIndex(0);
    }
    // From here on this editor is the one that carries the current-line mark, and its page cannot
    // be closed.
    CurrentDebugEditor = editor;
    editor->setFocus();
    // Thrown when the page and CurrentDebugEditor are in place, so the caller can report it and
    // still move the cursor.
    if (!readError.isEmpty())
        throw std::runtime_error(readError.toStdString());
    return sourceRead;
}

// Finds the unit's type, then fetches its text, all on the main session. Type and line offset go
// back through the references straight into the debug page. An empty result means that the unit
// was not found, and ActivatePage then puts a note in the page.
QString TFrmTestWindow::GetObjText(int nameSpace, const QString &owner, const QString &name, QString &objectType, int &lineOffset)
{
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{owner, name};
    // The name space narrows down the types, since a package and its body share one name. Just
    // these fixed lists are put into the statement's text, while owner and name are passed as bind
    // values.
    QString types;
    switch (nameSpace) {
    case 1: types = QStringLiteral("'PACKAGE','PROCEDURE','FUNCTION','TYPE'"); break;
    case 2: types = QStringLiteral("'PACKAGE BODY','TYPE BODY'"); break;
    case 3: types = QStringLiteral("'TRIGGER'"); break;
    default: types = QStringLiteral("'PROCEDURE','FUNCTION','PACKAGE BODY','TYPE BODY'"); break;
    }
    objectType = SelectSQLText(QStringLiteral("select object_type from sys.all_objects where owner = :o and object_name = :n "
                                              "and object_type in (%1)")
                                   .arg(types),
                               names, values, &DM->OraSessionMain);
    // For name spaces 1 to 3 a missing unit is answered with empty text. For other values the type
    // list was a broad fallback, so finding nothing is raised as an error.
    if (objectType.isEmpty()) {
        if (nameSpace < 1 || nameSpace > 3)
            throw std::runtime_error(QStringLiteral("Not find type for %1.%2").arg(owner, name).toStdString());
        return {};
    }
    lineOffset = 0;
    if (nameSpace == 3) {
        const QString description = SelectSQLText(QStringLiteral("select description from sys.all_triggers where owner = :o and trigger_name = :n"),
                                                  names, values, &DM->OraSessionMain);
        lineOffset = int(description.count(u'\n'));
    }
    // The window's session is the target's, busy with the stopped program: the source comes from
    // the main session.
    OraQuery1.setSession(&DM->OraSessionMain);
    // Puts the window's session back on each way out, an exception included. Otherwise later uses
    // of OraQuery1 would run on the main session.
    const auto restore = qScopeGuard([this] { OraQuery1.setSession(OraSession1); });
    return GetObjectScriptText(objectType, owner, name, QString());
}

void TFrmTestWindow::createDebugPageMenu()
{
    PMTestTabPage = new QMenu(this);
    PMTestTabPage->setObjectName(QStringLiteral("PMTestTabPage"));
    mCloseTestTabPage = PMTestTabPage->addAction(QStringLiteral("Close Page"));
    mCloseTestTabPage->setObjectName(QStringLiteral("mCloseTestTabPage"));
    Closeallotherpages1 = PMTestTabPage->addAction(QStringLiteral("Close All Other Pages"));
    Closeallotherpages1->setObjectName(QStringLiteral("Closeallotherpages1"));
    connect(mCloseTestTabPage, &QAction::triggered, this, &TFrmTestWindow::mCloseTestTabPageClick);
    connect(Closeallotherpages1, &QAction::triggered, this, &TFrmTestWindow::Closeallotherpages1Click);
    // Worked out each time the menu opens, as a stop or the end of a run changes which page may be
    // closed.
    connect(PMTestTabPage, &QMenu::aboutToShow, this,
            [this] { mCloseTestTabPage->setEnabled(isClosableDebugPage(PCDebug->currentIndex())); });
    QTabBar *tabs = PCDebug->tabBar();
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs, &QWidget::customContextMenuRequested, this, [this, tabs](const QPoint &position) {
        // Both menu actions work from the current tab, so the tab under the mouse is made current
        // first. A click beside the tabs leaves the current one as it is.
        if (const int tab = tabs->tabAt(position); tab >= 0)
            PCDebug->setCurrentIndex(tab);
        PMTestTabPage->popup(tabs->mapToGlobal(position));
    });
}

// The comparison with SMSQLWin also rules out a tab without an entry in m_debugPages, for which
// debugPageEditor falls back to the script editor.
bool TFrmTestWindow::isClosableDebugPage(int index) const
{
    const SyntaxEditor *editor = debugPageEditor(index);
    return index > 0 && index < PCDebug->count() && editor != SMSQLWin && editor != CurrentDebugEditor;
}

// The page goes with its editor and the window's breakpoints in it (the server keeps those it was
// sent until the run ends); the script editor takes over when the closed one was current.
void TFrmTestWindow::closeDebugPage(int index)
{
    QWidget *widget = PCDebug->widget(index);
    const auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(),
                                    [widget](const DebugPage &candidate) { return candidate.page == widget; });
    if (found == m_debugPages.end())
        return;
    SyntaxEditor *editor = found->editor;
    // Asked before anything is deleted, while the editor can still be compared with the current
    // one.
    const bool wasCurrent = editorEvents().currentEditor() == editor;
    // The breakpoints point to their editor, so they have to leave the list before it is deleted.
    m_debug->breakPoints().ClearSyntaxMemo(editor);
    // Makes the iterator invalid, which is why the editor was copied out of it above.
    m_debugPages.erase(found);
    // removeTab takes the widget off the tabs without deleting it, so the delete has to follow.
    PCDebug->removeTab(index);
    delete widget;
    if (wasCurrent) {
        PCDebug->setCurrentIndex(0);
        editorEvents().setCurrentEditor(*SMSQLWin);
    }
}

void TFrmTestWindow::mCloseTestTabPageClick()
{
    if (const int index = PCDebug->currentIndex(); isClosableDebugPage(index))
        closeDebugPage(index);
}

void TFrmTestWindow::Closeallotherpages1Click()
{
    const QWidget *active = PCDebug->currentWidget();
    // Goes from the last tab down, because closing one shifts those after it. Tab 0, the script,
    // is not reached, and the page to keep is compared by widget because its index can change.
    for (int index = PCDebug->count() - 1; index > 0; --index) {
        if (PCDebug->widget(index) != active && isClosableDebugPage(index))
            closeDebugPage(index);
    }
}

// Marks

void TFrmTestWindow::GotoCursor(int ALine)
{
    FCurrentLine = ALine - 1;
    if (const DebugPage *page = CurrentDebugEditor ? pageOfEditor(*CurrentDebugEditor) : nullptr)
        FCurrentLine += page->LineOffset;
    if (CurrentDebugEditor)
        ScrollToCursor(*CurrentDebugEditor, FCurrentLine, false);
    // All editors are painted, as the mark of the previous stop may be on another page.
    paintAllDebugMarks();
}

void TFrmTestWindow::ScrollToCursor(SyntaxEditor &editor, int ALine, bool WithFocus)
{
    if (ALine < 0)
        return;
    editor.setCursorPosition(ALine, 0);
    editor.ensureLineVisible(ALine);
    const int visible = int(editor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    const int first = editor.firstVisibleLine();
    if (ALine < first || ALine >= first + visible - 1)
        editor.setFirstVisibleLine(std::max(0, ALine - visible / 2));
    if (WithFocus && editor.isVisible())
        editor.setFocus();
}

void TFrmTestWindow::debugGutterClicked(SyntaxEditor &editor, int margin, int line)
{
    if (margin != SyntaxEditor::kSymbolMargin)
        return;
    TBreakPointsListWj &list = m_debug->breakPoints();
    // A new breakpoint needs a line with code. One that is already there can be taken away even if
    // its line holds no code any more after an edit.
    if (!list.FindBreakPt(line, &editor) && !IsCodeLine(line, editor))
        return;
    // A breakpoint on a unit page takes along the unit's type, owner and name and the header
    // offset, from which its server line follows. One in the script has no unit to name.
    const DebugPage *page = pageOfEditor(editor);
    if (page)
        list.Toggle(line, &editor, page->type, page->owner, page->name, page->LineOffset);
    else
        list.Toggle(line, &editor);
    paintDebugMarks(editor);
}

void TFrmTestWindow::paintAllDebugMarks()
{
    paintDebugMarks(*SMSQLWin);
    for (const DebugPage &page : m_debugPages)
        paintDebugMarks(*page.editor);
}

void TFrmTestWindow::paintDebugMarks(SyntaxEditor &editor)
{
    using LineMark = SyntaxEditor::LineMark;
    // The marks are drawn from scratch out of the breakpoint lists, so a change to a list shows up
    // after the next paint and no mark has to be removed one by one.
    editor.clearLineMarks();
    // Each line's breakpoint mark; one that stops the program wins over a refused one, and that over
    // a disabled one.
    QHash<int, LineMark> breakpoints;
    const auto rank = [](LineMark mark) {
        return mark == LineMark::BreakpointLine ? 3 : mark == LineMark::RefusedBreakpointLine ? 2 : 1;
    };
    // A line can hold both a breakpoint of the window and a global one. If the first is disabled
    // and the second active, the active mark is shown, whichever was added first.
    const auto add = [&](int line, LineMark mark) {
        const auto found = breakpoints.constFind(line);
        if (found == breakpoints.cend() || rank(mark) > rank(*found))
            breakpoints.insert(line, mark);
    };
    const TBreakPointsListWj &list = m_debug->breakPoints();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A breakpoint marked for deletion is still in the list but is no longer drawn.
        const TBreakPointWj &item = list.at(i);
        if (item.pSyntaxMemo != &editor || item.bForDel)
            continue;
        add(item.Line, !item.bActive ? LineMark::InactiveBreakpointLine
                       : item.bErrPlace ? LineMark::RefusedBreakpointLine
                                        : LineMark::BreakpointLine);
    }
    // A unit page shows the global breakpoints of its unit, in the state this run gave them.
    const DebugPage *page = pageOfEditor(editor);
    if (const TDMTestWGeneral *module = DMTestWGeneral(); page && module) {
        const TGlobBreakPointsListWj &globals = module->GlobBreakPoints;
        for (qsizetype i = 0; i < globals.size(); ++i) {
            const TGlobBreakPointWj &global = globals.at(i);
            // A global breakpoint's line counts from 0 without the header lines, so the page's
            // offset alone gives the editor line.
            if (global.isOf(page->typeText, page->owner, page->name))
                add(global.Line + page->LineOffset, m_debug->isGlobalDisabled(global)  ? LineMark::InactiveBreakpointLine
                                                    : m_debug->isGlobalRefused(global) ? LineMark::RefusedBreakpointLine
                                                                                       : LineMark::BreakpointLine);
        }
    }
    const int current = &editor == CurrentDebugEditor ? FCurrentLine : -1;
    for (int line = 0; line < editor.lines(); ++line) {
        const auto found = breakpoints.constFind(line);
        // The current line gets the combined image when an active breakpoint is on it. With a
        // refused or disabled one it shows the plain current-line image.
        if (line == current)
            editor.setLineMark(line, found != breakpoints.cend() && *found == LineMark::BreakpointLine ? LineMark::CurrentBreakpointLine
                                                                                                       : LineMark::CurrentLine);
        else if (found != breakpoints.cend())
            editor.setLineMark(line, *found);
        else if (IsCodeLine(line, editor))
            editor.setLineMark(line, LineMark::SettableLine);
    }
}

// Grids

void TFrmTestWindow::Show_CallStack(const std::vector<DebugCallStackRow> &rows)
{
    DBGridCallStack->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        QTableWidgetItem *item = readOnlyItem(rows.at(size_t(i)).Lines);
        item->setToolTip(rows.at(size_t(i)).Lines);
        item->setData(Qt::UserRole, rows.at(size_t(i)).Owner);
        item->setData(Qt::UserRole + 1, rows.at(size_t(i)).Name);
        item->setData(Qt::UserRole + 2, rows.at(size_t(i)).Line);
        // The table takes ownership of the item and deletes the one that was in the cell before.
        DBGridCallStack->setItem(i, 0, item);
    }
}

void TFrmTestWindow::UpdateBreakpointsWindow(const std::vector<DebugBreakpointRow> &rows)
{
    // The table is emptied and filled again at each stop, so the current record is remembered by
    // number and put back within the new size. Record 5 becomes 3 when three rows are left, and an
    // empty table gets 0.
    const int recNo = MT_Breakpoints->recNo();
    MT_Breakpoints->disableControls();
    MT_Breakpoints->emptyTable();
    for (const DebugBreakpointRow &row : rows) {
        bool isNumber = false;
        // The line arrives as text. Without a number in it the field stays null, and
        // breakpointRowPlace later answers with its message.
        const int line = row.Line.toInt(&isNumber);
        MT_Breakpoints->appendRow({row.StatusCh ? QStringLiteral("1") : QStringLiteral("0"), row.Type, row.Owner, row.Name,
                                   isNumber ? QVariant(line) : QVariant(), row.Status});
    }
    MT_Breakpoints->setRecNo(std::min(std::max(recNo, 1), MT_Breakpoints->recordCount()));
    MT_Breakpoints->enableControls();
}

// Reads the four values that identify a row. It shows the message itself, so a caller that gets
// nothing back just returns.
std::optional<TFrmTestWindow::BreakpointRowPlace> TFrmTestWindow::breakpointRowPlace(int row) const
{
    const QVariant line = MT_Breakpoints->valueAt(row, kLineField);
    if (line.isNull()) {
        ShowErrorMsg(QStringLiteral("Line is not available"));
        return std::nullopt;
    }
    return BreakpointRowPlace{MT_Breakpoints->valueAt(row, kTypeField).toString(), MT_Breakpoints->valueAt(row, kOwnerField).toString(),
                              MT_Breakpoints->valueAt(row, kNameField).toString(), line.toInt()};
}

// The window's breakpoint on the row's line of the row's page, else the global breakpoint of the
// row's unit and line; an empty one when neither is there.
std::optional<TFrmTestWindow::RowBreakpoint> TFrmTestWindow::breakpointOfRow(int row) const
{
    const std::optional<BreakpointRowPlace> place = breakpointRowPlace(row);
    if (!place)
        return std::nullopt;
    const auto &[type, owner, name, line] = *place;
    // A row of the script's block can come with an empty name, while its breakpoint is filed under
    // the anonymous name. The two count as the same unit.
    const auto sameUnit = [&](const QString &pageOwner, const QString &pageName) {
        return pageOwner.compare(owner, Qt::CaseInsensitive) == 0
            && (pageName.compare(name, Qt::CaseInsensitive) == 0 || (name.isEmpty() && pageName == kAnonymousUnit));
    };
    const TBreakPointsListWj &list = m_debug->breakPoints();
    // The window's own breakpoints are searched first, so one of them wins over a global one on
    // the same line. The pointer returned leads into the list and should be used before the list
    // changes.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TBreakPointWj &item = list.at(i);
        if (!item.bForDel && item.serverLine() == line && sameUnit(item.ObjOwner, item.ObjName))
            return RowBreakpoint{&item, nullptr};
    }
    if (const TDMTestWGeneral *module = DMTestWGeneral()) {
        const TGlobBreakPointsListWj &globals = module->GlobBreakPoints;
        for (qsizetype i = 0; i < globals.size(); ++i) {
            const TGlobBreakPointWj &global = globals.at(i);
            if (global.Line + 1 == line && global.ObjType.compare(type, Qt::CaseInsensitive) == 0 && sameUnit(global.ObjOwner, global.ObjName))
                return RowBreakpoint{nullptr, &global};
        }
    }
    // Different from nullopt: the row itself was readable, but no breakpoint belongs to it. No
    // message has been shown yet, so the caller decides what to say.
    return RowBreakpoint{};
}

// The Active box of a row.
void TFrmTestWindow::breakpointRowToggled(int row, bool active)
{
    const std::optional<RowBreakpoint> found = breakpointOfRow(row);
    if (!found)
        return;
    if (found->own)
        m_debug->setBreakpointEnabled(found->own->id, active);
    else if (found->global)
        m_debug->setGlobalEnabled(*found->global, active);
    else
        ShowErrorMsg(QStringLiteral("Breakpoint information not found"));
}

// A bulk action's calls run one after another: each waits for the one before. The events it
// pumps meanwhile may not step the program or start another bulk action (see debugCommand), so the
// grid keeps its rows; false when the run has stopped being stopped meanwhile.
bool TFrmTestWindow::waitForDebuggerCall()
{
    // The flag is put back to its former value when the method returns. The loop sleeps until
    // events arrive instead of spinning, and these events include the ones that tell that the call
    // has ended.
    const QScopedValueRollback waiting(m_waitingForDebugger, true);
    while (m_debug->isDebuggerBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return m_debug->isStopped();
}

std::optional<int> TFrmTestWindow::FindPageForCurrentBreakpoint(int row) const
{
    const std::optional<BreakpointRowPlace> place = breakpointRowPlace(row);
    if (!place)
        return std::nullopt;
    const auto &[type, owner, name, line] = *place;
    if (name.isEmpty() || name == kAnonymousUnit)
        return 0;
    const auto sameUnit = [&](const DebugPage &page) {
        return page.owner.compare(owner, Qt::CaseInsensitive) == 0 && page.name.compare(name, Qt::CaseInsensitive) == 0;
    };
    // The first search also asks for the type, which tells a package from its body. If that finds
    // nothing, a page of the same unit will do when it has a breakpoint on the row's line.
    auto found = std::find_if(m_debugPages.begin(), m_debugPages.end(), [&](const DebugPage &page) {
        return sameUnit(page) && page.typeText.compare(type, Qt::CaseInsensitive) == 0;
    });
    if (found == m_debugPages.end()) {
        found = std::find_if(m_debugPages.begin(), m_debugPages.end(), [&](const DebugPage &page) {
            return sameUnit(page) && m_debug->breakPoints().IsBreakPt(line - 1 + page.LineOffset, page.editor);
        });
    }
    if (found == m_debugPages.end()) {
        ShowErrorMsg(QStringLiteral("Page not found"));
        return std::nullopt;
    }
    return PCDebug->indexOf(found->page);
}

void TFrmTestWindow::DBGridBreakpointsDblClick(int row)
{
    const std::optional<int> page = FindPageForCurrentBreakpoint(row);
    if (!page)
        return;
    // The row's place can be used without a test, because a page was found for it just above.
    showServerLine(*page, breakpointRowPlace(row)->line);
}

void TFrmTestWindow::showServerLine(int page, int line)
{
    // The tab is switched first, since ScrollToCursor gives the focus to an editor that is
    // visible.
    PCDebug->setCurrentIndex(page);
    SyntaxEditor &editor = *debugPageEditor(page);
    const DebugPage *unit = pageOfEditor(editor);
    ScrollToCursor(editor, line - 1 + (unit ? unit->LineOffset : 0), true);
}

// Writes the box through the table's edit and post. If the grid is sorted on Active, posting can
// move the row, so its number should not be used afterwards.
void TFrmTestWindow::setRowChecked(int row, bool checked)
{
    MT_Breakpoints->setRecNo(row + 1);
    MT_Breakpoints->edit();
    MT_Breakpoints->setValue(kActiveField, checked ? QStringLiteral("1") : QStringLiteral("0"));
    MT_Breakpoints->post();
}

std::optional<int> TFrmTestWindow::breakpointGridRow(const BreakpointRowPlace &place) const
{
    return MT_Breakpoints->findRow(QStringLiteral("Type;Owner;Name;Line"), {place.type, place.owner, place.name, place.line});
}

QList<TFrmTestWindow::BreakpointRowPlace> TFrmTestWindow::breakpointRowPlaces(const QList<int> &rows) const
{
    QList<BreakpointRowPlace> places;
    // All or nothing: one row without a usable line empties the list, and the bulk action then
    // does nothing instead of handling a part of the rows.
    for (const int row : rows) {
        const std::optional<BreakpointRowPlace> place = breakpointRowPlace(row);
        if (!place)
            return {};
        places.append(*place);
    }
    return places;
}

// A bulk action: one server call a row, each after the one before has ended. Rows are found again by
// their values after every wait, as a sort on Active or a refill may have moved them.
// Ends at a row without its breakpoint's page or when the run goes on.
void TFrmTestWindow::forEachBreakpointRow(const QList<BreakpointRowPlace> &places,
                                          const std::function<void(int row, const RowBreakpoint &)> &action)
{
    // Another bulk action is waiting further up the call stack and is handling events, which is
    // how this call came in. Starting a second one would change the rows of the first.
    if (m_waitingForDebugger)
        return;
    for (const BreakpointRowPlace &place : places) {
        if (!waitForDebuggerCall())
            return;
        // A row that has gone in the meantime is skipped, and the others are still handled.
        const std::optional<int> row = breakpointGridRow(place);
        if (!row)
            continue;
        const std::optional<RowBreakpoint> found = breakpointOfRow(*row);
        if (!found)
            return;
        // The action may send a call and return before it has ended. The next turn of the loop
        // waits for it; the call of the last row is not waited for.
        action(*row, *found);
    }
}

// Without a selection the row with the focus is used, and with neither the list is empty. Sorting
// is needed because the selection model returns the rows in no promised order.
QList<int> TFrmTestWindow::selectedBreakpointRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : DBGridBreakpoints->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && DBGridBreakpoints->currentIndex().isValid())
        rows.append(DBGridBreakpoints->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFrmTestWindow::deleteSelectedBreakpoint()
{
    const QList<int> rows = selectedBreakpointRows();
    // All selected rows are checked before the first is deleted, so a global breakpoint among them
    // stops the whole action and nothing is removed.
    for (const int row : rows) {
        const std::optional<RowBreakpoint> found = breakpointOfRow(row);
        if (!found)
            return;
        if (!found->own) {
            ShowErrorMsg(QStringLiteral("Breakpoint information not found"));
            return;
        }
    }
    deleteBreakpointRows(breakpointRowPlaces(rows));
}

// The window's own breakpoints go; the rows of global ones stay.
void TFrmTestWindow::deleteAllBreakpoints()
{
    QList<int> rows(MT_Breakpoints->recordCount());
    std::iota(rows.begin(), rows.end(), 0);
    deleteBreakpointRows(breakpointRowPlaces(rows));
}

void TFrmTestWindow::deleteBreakpointRows(const QList<BreakpointRowPlace> &places)
{
    forEachBreakpointRow(places, [this](int row, const RowBreakpoint &found) {
        // The row leaves the grid when the controller has accepted the deletion. Rows of global
        // breakpoints have no own entry and are passed over.
        if (found.own && m_debug->deleteBreakpoint(found.own->id)) {
            MT_Breakpoints->setRecNo(row + 1);
            MT_Breakpoints->deleteRecord();
        }
    });
}

void TFrmTestWindow::setAllBreakpointsEnabled(bool enable)
{
    QList<int> rows;
    for (int row = 0; row < MT_Breakpoints->recordCount(); ++row) {
        // Takes the rows whose box differs from the wanted state, so no server call is spent on a
        // breakpoint that is already right.
        if ((MT_Breakpoints->valueAt(row, kActiveField).toString() == u"1") != enable)
            rows.append(row);
    }
    forEachBreakpointRow(breakpointRowPlaces(rows), [this, enable](int row, const RowBreakpoint &found) {
        // The window's breakpoint is preferred and the global one is used when there is none. With
        // neither the result is false, and the box keeps its state.
        const bool sent = found.own ? m_debug->setBreakpointEnabled(found.own->id, enable)
                                    : found.global && m_debug->setGlobalEnabled(*found.global, enable);
        if (sent)
            setRowChecked(row, enable);
    });
}
