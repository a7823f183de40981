/*
 * Explains a pane's SQL statement and shows the plan as a tree grid or as text. ExecExpPlan runs
 * an ALTER SESSION or ALTER SYSTEM statement directly on the GUI thread; for other statements
 * startWorker copies the settings into a request, hands it to a worker and returns.
 * OnTerminateExpPlnExecThread later takes the outcome, updates goal, editor, grid and status, and
 * reports the end through m_links. The worker shares m_query with the frame, so one run must end
 * before the next starts, and setLinks must come before the first run.
 */
#include "sqlwindows/explain/TFrameExpPlan.h"

#include "core/controls/GridColumnLayout.h"
#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "core/preferences/ViewPreferences.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "sqlwindows/explain/ExplainStatement.h"
#include "sqlwindows/explain/PlanOperationNotes.h"
#include "sqlwindows/explain/PlanTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The check boxes are stored in this section under their object names, so renaming a box in
// createLayout loses its saved value.
const QString kSettingsSection = QStringLiteral("ExplPlanReplaceSettings");
// The plan grid's columns are fitted to at most this width.
constexpr int kMaxColumnWidth = 570;

QString replaceSettingsFile()
{
    return GetProgramSettingsDir() + QStringLiteral("ExplPlanWnd.ini");
}

// A thrown error's text, whatever layer raised it.
template<class Action>
QString errorOf(Action &&action)
{
    // An empty result means success, and that is what callers test for. Exceptions of other types
    // pass through to the caller.
    try {
        action();
        return {};
    } catch (const OracleError &error) {
        return error.message();
    } catch (const Error &error) {
        return error.message();
    }
}

} // namespace

TFrameExpPlan::TFrameExpPlan(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_model(new PlanTreeModel(this))
{
    // The column layout is stored under a key made from this name, so frames with equal names
    // share one layout.
    setObjectName(name);
    // The layout comes first because createMenu connects to DBGridExpl_plan, which createLayout
    // creates.
    createLayout();
    createMenu();
    connect(&m_watcher, &QFutureWatcher<ExplainRunOutcome>::finished, this, &TFrameExpPlan::OnTerminateExpPlnExecThread);
}

TFrameExpPlan::~TFrameExpPlan()
{
    // The worker uses this frame's query: it must be gone first.
    BreakExecSQL();
    // BreakExecSQL only asks the worker to stop, so this blocks until Execute has really returned
    // and m_query can be destroyed.
    m_watcher.waitForFinished();
}

void TFrameExpPlan::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelOptimizerGoal = new QWidget(this);
    PanelOptimizerGoal->setObjectName(QStringLiteral("PanelOptimizerGoal"));
    auto *top = new QHBoxLayout(PanelOptimizerGoal);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(QStringLiteral("Optimizer goal"), PanelOptimizerGoal));
    CBOptimizerGoal = new QComboBox(PanelOptimizerGoal);
    CBOptimizerGoal->setObjectName(QStringLiteral("CBOptimizerGoal"));
    CBOptimizerGoal->addItems({QStringLiteral("Choose"), QStringLiteral("First rows"), QStringLiteral("First rows 1"),
                               QStringLiteral("First rows 10"), QStringLiteral("First rows 100"),
                               QStringLiteral("First rows 1000"), QStringLiteral("All rows"), QStringLiteral("Rule")});
    // No goal is shown until a run has read the session's optimizer mode.
    CBOptimizerGoal->setCurrentIndex(-1);
    // The activated signal comes only from a user's choice, so setting the index in code does not
    // alter the session.
    connect(CBOptimizerGoal, &QComboBox::activated, this, &TFrameExpPlan::optimizerGoalChosen);
    top->addWidget(CBOptimizerGoal);
    const auto button = [this, top](const char *name, const QString &hint) {
        auto *tool = new QToolButton(PanelOptimizerGoal);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setToolTip(hint);
        top->addWidget(tool);
        return tool;
    };
    SBExpPlanGridPref = button("SBExpPlanGridPref", QStringLiteral("Preferences..."));
    SBExpPlanGridPref->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SBExplPlanReplaceSettings = button("SBExplPlanReplaceSettings", QStringLiteral("Replace settings"));
    SBExplPlanReplaceSettings->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    sbXPlan = button("sbXPlan", QStringLiteral("XPlan"));
    sbXPlan->setText(QStringLiteral("XPlan"));
    sbXPlan->setCheckable(true);
    LabelXPlanFormat = new QLabel(QStringLiteral("Format"), PanelOptimizerGoal);
    top->addWidget(LabelXPlanFormat);
    CBXPlanFormat = new QComboBox(PanelOptimizerGoal);
    CBXPlanFormat->setObjectName(QStringLiteral("CBXPlanFormat"));
    CBXPlanFormat->addItems({QStringLiteral("Typical"), QStringLiteral("Basic"), QStringLiteral("All"),
                             QStringLiteral("Serial"), QStringLiteral("Advanced"), QStringLiteral("Outline")});
    CBXPlanFormat->setCurrentText(QStringLiteral("Advanced"));
    top->addWidget(CBXPlanFormat);
    top->addStretch(1);
    layout->addWidget(PanelOptimizerGoal);
    // These start hidden to match the unchecked sbXPlan; setXPlanMode shows and hides them from
    // then on.
    LabelXPlanFormat->hide();
    CBXPlanFormat->hide();
    connect(SBExpPlanGridPref, &QToolButton::clicked, this, [this] {
        QMenu menu;
        FillColumnVisibilityMenu(menu, *DBGridExpl_plan->header());
        menu.exec(QCursor::pos());
        // exec returns once the menu is closed, so the layout is saved then, even when nothing was
        // picked.
        saveColumnLayout();
    });
    connect(SBExplPlanReplaceSettings, &QToolButton::clicked, this, &TFrameExpPlan::showReplaceSettings);
    // The button is already in its new state when toggled fires, so the run started here asks for
    // text. Switching off starts no run: the grid comes back with the plan it last held.
    connect(sbXPlan, &QToolButton::toggled, this, [this](bool on) {
        setXPlanMode(on);
        if (on && !GetExpPlnCmd().isEmpty() && m_links.ExecExpPlanSQL)
            m_links.ExecExpPlanSQL(false);
    });
    connect(CBXPlanFormat, &QComboBox::activated, this, [this] {
        if (!GetExpPlnCmd().isEmpty() && m_links.ExecExpPlanSQL)
            m_links.ExecExpPlanSQL(false);
    });

    DBGridExpl_plan = new QTreeView(this);
    DBGridExpl_plan->setObjectName(QStringLiteral("DBGridExpl_plan"));
    DBGridExpl_plan->setModel(m_model);
    DBGridExpl_plan->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridExpl_plan->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridExpl_plan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridExpl_plan->setUniformRowHeights(true);
    DBGridExpl_plan->setAlternatingRowColors(true);
    DBGridExpl_plan->setContextMenuPolicy(Qt::CustomContextMenu);
    const QList<PlanColumn> &columns = PlanColumns();
    // Hiding columns needs the model's columns in the header, so it follows setModel. Position i
    // in PlanColumns is also the model's column number, which the whole frame relies on.
    for (int i = 0; i < columns.size(); ++i)
        DBGridExpl_plan->setColumnHidden(i, !columns.at(i).visible);
    // setModel gave the view this selection model. Setting another model later would create a new
    // one and lose this connection.
    connect(DBGridExpl_plan->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrameExpPlan::showStatusForCurrentRow);
    connect(DBGridExpl_plan, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Predicates are long: the whole text shows in the text editor.
        const QString field = PlanColumns().at(index.column()).field;
        // This is a local copy, so the plan's cell stays as it is whatever happens to the text in
        // the editor.
        QString text = index.data().toString();
        if ((field == QLatin1StringView("ACCESS_PREDICATES") || field == QLatin1StringView("FILTER_PREDICATES"))
            && !text.isEmpty())
            CodeAssist::get().ShowTextEditor(text, 584, true);
    });
    layout->addWidget(DBGridExpl_plan, 1);

    SMXPlan = new SyntaxEditor(this);
    SMXPlan->setObjectName(QStringLiteral("SMXPlan"));
    SMXPlan->setReadOnly(true);
    SMXPlan->hide();
    layout->addWidget(SMXPlan, 1);

    // As a popup this is a window of its own that closes on a click outside it. That is why it is
    // not in the layout and is placed in screen coordinates.
    PanelReplaceSettings = new QFrame(this, Qt::Popup);
    PanelReplaceSettings->setObjectName(QStringLiteral("PanelReplaceSettings"));
    PanelReplaceSettings->setFrameShape(QFrame::Box);
    auto *settings = new QVBoxLayout(PanelReplaceSettings);
    const auto box = [this, settings](const char *name, const QString &caption) {
        auto *check = new QCheckBox(caption, PanelReplaceSettings);
        check->setObjectName(QString::fromLatin1(name));
        check->setChecked(true);
        settings->addWidget(check);
        // The box members are read only when a click arrives, by which time all four are assigned.
        // clicked is not emitted by setChecked, so filling the boxes from the file does not come
        // through here.
        connect(check, &QCheckBox::clicked, this, [this] {
            CBReplaceVariablesConsts->setEnabled(CBReplaceCommon->isChecked());
            CBReplaceNewOld->setEnabled(CBReplaceCommon->isChecked());
            CBReplaceIntoClause->setEnabled(CBReplaceCommon->isChecked());
            if (!bLoadReplaceSettings)
                saveReplaceSettings();
        });
        return check;
    };
    CBReplaceCommon = box("CBReplaceCommon", QStringLiteral("Replace"));
    CBReplaceVariablesConsts = box("CBReplaceVariablesConsts", QStringLiteral("Variables and Constants"));
    CBReplaceNewOld = box("CBReplaceNewOld", QStringLiteral(":new and :old (trigger)"));
    CBReplaceIntoClause = box("CBReplaceIntoClause", QStringLiteral("Into clause"));
    PanelReplaceSettings->hide();
}

void TFrameExpPlan::createMenu()
{
    PM_ExplPlanGrid = new QMenu(this);
    PM_ExplPlanGrid->setObjectName(QStringLiteral("PM_ExplPlanGrid"));
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = PM_ExplPlanGrid->addAction(caption);
        // updateMenuItems finds the actions by these names, so a name changed here must be changed
        // there too.
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item("miOpen", QStringLiteral("Open"), [this] { openObject(); });
    item("miQueryData", QStringLiteral("Query data"), [this] {
        // The object is looked up when the item is chosen, so it is that of the grid's current
        // row, not of the whole selection.
        const ResolvedObject object = currentObject();
        ObjectOps::get().QueryObject(object.type, object.owner, object.name, false, QString(), QString());
    });
    item("miAnalyze", QStringLiteral("Analyze"), [this] { runObjectCommand(QStringLiteral("analyze"), QStringLiteral("analyzed")); });
    item("miAnalyzeAdvanced", QStringLiteral("Analyze Advanced ..."), [this] {
        ObjectMenuOps::get().ShowFrmAnalyzeAdvanced(currentObject());
    });
    item("miRebuild", QStringLiteral("Rebuild"), [this] { runObjectCommand(QStringLiteral("alter"), QStringLiteral("rebuilded")); });
    PM_ExplPlanGrid->addSeparator();
    item("miCopySelected", QStringLiteral("Copy Selected as text"), [this] { copyRows(false); });
    item("miCopyAll", QStringLiteral("Copy All as text"), [this] { copyRows(true); });
    item("miCsvExport", QStringLiteral("SQL + Plan CSV Export to clipboard"), [this] {
        if (m_model->plan().isEmpty()) {
            ShowErrorMsg(QStringLiteral("Dataset is empty."));
            return;
        }
        QApplication::clipboard()->setText(SqlAndPlanCsv());
    });
    PM_ExplPlanGrid->addSeparator();
    // click() does nothing on a disabled button, so this item has no effect while
    // DisableControlsForExecute has the panel disabled.
    item("miPreferences", QStringLiteral("Preferences"), [this] { SBExpPlanGridPref->click(); });
    connect(PM_ExplPlanGrid, &QMenu::aboutToShow, this, &TFrameExpPlan::updateMenuItems);
    connect(DBGridExpl_plan, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // For a scroll area such as the tree view the requested position is relative to the
        // viewport, so the viewport must do the mapping; the view itself would be off by the
        // header's height.
        PM_ExplPlanGrid->popup(DBGridExpl_plan->viewport()->mapToGlobal(position));
    });
}

void TFrameExpPlan::setLinks(ExpPlanPaneLinks links)
{
    // StopClock and ExecExpPlanSQL are tested before they are called and may be left empty. A run
    // calls SetStatusBarStatus, PaintErrorPosition and EndExpPln untested and uses the editor and
    // session pointers, so those must be set.
    m_links = std::move(links);
    // The session is read from m_links because the parameter has just been moved from.
    m_query.setSession(m_links.pOraSession1);
}

void TFrameExpPlan::InitExpPlanFrame()
{
    bFirstExecute = true;
    loadReplaceSettings();
}

QString TFrameExpPlan::GetExpPlnCmd() const
{
    // Without an editor the statement is empty, which the XPlan toggle and the format box take as
    // nothing to run.
    if (!m_links.pSMSQLWin)
        return {};
    const SyntaxEditor &editor = *m_links.pSMSQLWin;
    // The leading :: is needed: inside the class the plain name means this method, which hides the
    // free function.
    return ::GetExpPlnCmd(editor.hasSelectedText() ? editor.selectedText() : editor.text());
}

void TFrameExpPlan::DisableControlsForExecute()
{
    // ExecExpPlan does not call this itself. With the panel disabled the user cannot flip sbXPlan
    // in mid-run, which matters because the completion handler reads that button again to decide
    // where the result goes.
    PanelOptimizerGoal->setEnabled(false);
}

void TFrameExpPlan::FrameEndExpPln()
{
    PanelOptimizerGoal->setEnabled(true);
}

void TFrameExpPlan::ClearMT()
{
    // Both views are emptied whichever one is shown, so switching between them cannot bring back
    // an old plan.
    m_model->clear();
    SMXPlan->clear();
}

void TFrameExpPlan::BreakExecSQL()
{
    // The pointer is held only from startWorker until the completion handler, so outside a run
    // this does nothing.
    if (!FExpPlnExecThread)
        return;
    // The worker is told to stop before its database call is broken, so by the time that call
    // returns the worker already counts as terminated and the resulting error is not shown.
    // Neither call waits for the end of the run.
    FExpPlnExecThread->terminate();
    m_query.breakExec();
}

void TFrameExpPlan::LoadPreferences()
{
    LoadTreeViewPreferences(*DBGridExpl_plan, Preferences());
}

void TFrameExpPlan::saveColumnLayout() const
{
    ChangePropStorage([this](IniFile &ini) {
        // The field names are listed in column order so that each one matches a header section.
        // loadColumnLayout has to build the same list and the same key to find what is saved here.
        QStringList fields;
        for (const PlanColumn &column : PlanColumns())
            fields << column.field;
        SaveGridColumnLayout(*DBGridExpl_plan->header(), fields, ini, objectName() + QStringLiteral(".DBGridExpl_plan"));
    });
}

void TFrameExpPlan::loadColumnLayout()
{
    try {
        QStringList fields;
        for (const PlanColumn &column : PlanColumns())
            fields << column.field;
        LoadGridColumnLayout(*DBGridExpl_plan->header(), fields, IniFile::load(GetPropStorageFileName()),
                             objectName() + QStringLiteral(".DBGridExpl_plan"));
    } catch (const Error &) {
        // An unreadable store leaves the default layout.
    }
}

// --- Running ------------------------------------------------------------------------------------

void TFrameExpPlan::ExecExpPlan(const QString &cmd, bool bTMergeCompare)
{
    // The results of the previous run are reset before anything starts, so a failed run leaves
    // TextForCompare empty instead of holding an older plan.
    bExecuting = true;
    bHaveError = false;
    TextForCompare.clear();
    CmdText = cmd;
    m_compareRun = bTMergeCompare;
    // Such a statement has no plan, so it is executed instead. It has finished, and EndExpPln has
    // been called, before this method returns.
    if (IsAlterSessionOrSystem(cmd)) {
        runAlterStatement(cmd);
        return;
    }
    // While bFirstExecute holds, the worker is also asked to read the session's optimizer mode for
    // the goal box.
    startWorker(cmd, bTMergeCompare, bFirstExecute);
}

void TFrameExpPlan::runAlterStatement(const QString &cmd)
{
    const QString error = errorOf([this, &cmd] {
        // A pane's session may not be open yet. It then takes over the main session's connection
        // parameters, if there is a main data module, and connects here, blocking the GUI until
        // done.
        if (!m_links.pOraSession1->isConnected()) {
            if (DM)
                CopySessionParams(DM->OraSessionMain, *m_links.pOraSession1);
            m_links.pOraSession1->connect();
        }
        ExecuteSQLCommandDM(cmd, m_links.pOraSession1);
    });
    if (m_links.StopClock)
        m_links.StopClock();
    if (error.isEmpty()) {
        m_links.SetStatusBarStatus(QStringLiteral("altered."));
    } else {
        bHaveError = true;
        m_links.SetStatusBarStatus(error);
    }
    // The statement may have changed the goal, so the box could now be out of date. For example,
    // "alter session set OPTIMIZER_MODE = rule" makes the next run read the mode again; the test
    // ignores case and is made after a failure too.
    if (cmd.contains(QLatin1StringView("optimizer_mode"), Qt::CaseInsensitive))
        bFirstExecute = true;
    // The flag is cleared before the callback so that isExecuting() is already false for whatever
    // EndExpPln calls. The message comes last, when the frame's state is settled.
    bExecuting = false;
    m_links.EndExpPln();
    if (!error.isEmpty())
        ShowErrorMsg(error);
}

void TFrameExpPlan::startWorker(const QString &cmd, bool bTMergeCompare, bool readGoal)
{
    OracleSession &session = *m_links.pOraSession1;
    // Only the parameters are copied on this thread; unlike runAlterStatement, nothing here calls
    // connect.
    if (!session.isConnected() && DM)
        CopySessionParams(DM->OraSessionMain, session);
    m_query.setSession(&session);
    const SyntaxEditor &editor = *m_links.pSMSQLWin;
    // The selection is recorded now because the user may move it while the worker runs.
    // putRewrittenStatement and the error position both need the range the statement came from.
    SMSQLWinHaveSelection = editor.hasSelectedText();
    SMSQLWinSelStart = 0;
    SMSQLWinSelLength = 0;
    if (SMSQLWinHaveSelection) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // Scintilla positions count bytes, while the frame keeps character offsets. In a UTF-8
        // text that starts with "é ", a selection right after the space begins at position 3 but
        // at character offset 2.
        SMSQLWinSelStart = charOffsetFromPosition(editor, editor.positionFromLineIndex(lineFrom, indexFrom));
        SMSQLWinSelLength = charOffsetFromPosition(editor, editor.positionFromLineIndex(lineTo, indexTo)) - SMSQLWinSelStart;
    }

    // Everything taken from widgets is copied into the request here, on the GUI thread, so that
    // the worker need not touch them.
    ExplainRunRequest request;
    request.cmd = cmd;
    request.statementId = UniqueExplainStatementId(session.connectParams().userName);
    request.settings = replaceSettings();
    request.xplanFormat = CBXPlanFormat->currentText();
    request.bXPlain = sbXPlan->isChecked();
    request.bTMergeCompare = bTMergeCompare;
    request.readOptimizerGoal = readGoal;
    // The lookup gets its own copy of the owner and does not capture the frame, so a later
    // setFromPackageOwner does not affect a run in progress.
    const QString owner = FFromPackageOwner;
    auto worker = std::make_shared<TExpPlnExecThread>(m_query, std::move(request), this,
                                                      [owner](const QString &word, QString &value) {
                                                          return CodeAssist::get().IsStrConstant(owner, word, value);
                                                      });
    // The pointer is stored before the future is watched, so the completion handler finds it. The
    // lambda below holds a second reference, which keeps the worker alive until Execute returns.
    FExpPlnExecThread = worker;
    m_watcher.setFuture(runOnWorker([worker] { return worker->Execute(); }));
}

void TFrameExpPlan::OnTerminateExpPlnExecThread()
{
    const ExplainRunOutcome outcome = m_watcher.result();
    // The worker is asked as well as the outcome, since a break can arrive after the outcome was
    // made but before this slot runs. It must be asked before the reset below drops it.
    const bool terminated = outcome.terminated || (FExpPlnExecThread && FExpPlnExecThread->isTerminated());
    FExpPlnExecThread.reset();
    if (m_links.StopClock)
        m_links.StopClock();
    // bFirstExecute is cleared only when a mode really came back, so a run that failed before
    // reading it leaves the next run to try again.
    if (!outcome.optimizerMode.isEmpty()) {
        setOptimizerGoalQuietly(OptimizerGoalCaption(outcome.optimizerMode));
        bFirstExecute = false;
    }
    // From here offerPlanTable is responsible for the end of the run: it either calls EndExpPln or
    // starts the statement again.
    if (outcome.planTableMissing) {
        bExecuting = false;
        offerPlanTable(outcome.cmd, m_compareRun);
        return;
    }
    // The rewritten statement goes in before the error is marked, so the mark is made in the text
    // that stays in the editor.
    if (outcome.bSQLChanged)
        putRewrittenStatement(outcome.cmd);
    if (sbXPlan->isChecked() && outcome.planRead)
        SMXPlan->setText(outcome.xplanText);
    // A negative offset means there is no position to mark. The offset counts from the start of
    // the explained statement: with a selection starting at 120, an error at 15 is painted at 135;
    // without a selection it stays 15.
    if (outcome.AErrorOffset >= 0 && !terminated)
        m_links.PaintErrorPosition(outcome.AErrorOffset + (SMSQLWinHaveSelection ? SMSQLWinSelStart : 0));
    // A compare run delivers text, so it leaves the grid's current plan alone.
    if (outcome.planRead && !sbXPlan->isChecked() && !m_compareRun) {
        m_model->setPlan(PlanTree::build(outcome.planRows));
        // Expanding comes first because resizeColumnToContents measures only rows that are laid
        // out; collapsed children would not count towards the width.
        DBGridExpl_plan->expandAll();
        for (int column = 0; column < m_model->columnCount(); ++column) {
            DBGridExpl_plan->resizeColumnToContents(column);
            // Each column gets 20 pixels of spare room up to the limit: a fitted width of 100
            // becomes 120, and 600 becomes 570.
            DBGridExpl_plan->setColumnWidth(column, std::min(DBGridExpl_plan->columnWidth(column) + 20, kMaxColumnWidth));
        }
    }
    // Stopping a run usually makes its query fail; that is what the user asked for, so it is not
    // treated as an error.
    const bool failed = !outcome.ErrMsg.isEmpty() && !terminated;
    if (failed) {
        bHaveError = true;
        m_links.SetStatusBarStatus(outcome.ErrMsg);
    } else {
        m_links.SetStatusBarStatus(QString());
        // The text must be in place before EndExpPln is called below, because textForCompare() may
        // be read from there.
        if (m_compareRun)
            TextForCompare = outcome.xplanText;
    }
    bExecuting = false;
    m_links.EndExpPln();
    if (failed)
        ShowErrorMsg(outcome.ErrMsg);
    // A cleanup error is reported on its own and does not set bHaveError, since the plan itself
    // may have been read.
    if (!outcome.cleanupError.isEmpty() && !terminated)
        ShowErrorMsg(outcome.cleanupError);
}

void TFrameExpPlan::offerPlanTable(const QString &cmd, bool bTMergeCompare)
{
    // Declining ends the run without setting bHaveError. The caller has already cleared
    // bExecuting, so only EndExpPln is left to do.
    if (!UserQ(QStringLiteral("\"Plan_Table\" doesn't exist. Create \"plan_table\" table?"))) {
        m_links.EndExpPln();
        return;
    }
    // Everyone's explains go to their own session's rows of the table; no grant is needed for that.
    const QString error = errorOf([] { ExecuteSQLCommandDM(DM->TS.GetText(QStringLiteral("Create Plan_Table"))); });
    if (!error.isEmpty()) {
        bHaveError = true;
        m_links.SetStatusBarStatus(error);
        m_links.EndExpPln();
        ShowErrorMsg(error);
        return;
    }
    // The run starts over from the beginning, with the flags reset and a new worker, now that the
    // table exists.
    ExecExpPlan(cmd, bTMergeCompare);
}

void TFrameExpPlan::putRewrittenStatement(const QString &cmd)
{
    SyntaxEditor &editor = *m_links.pSMSQLWin;
    if (SMSQLWinHaveSelection) {
        // The recorded range is selected again, not whatever is selected now. The character
        // offsets are turned back into byte positions, the reverse of what startWorker did.
        const long from = positionFromCharOffset(editor, SMSQLWinSelStart);
        const long to = positionFromCharOffset(editor, SMSQLWinSelStart + SMSQLWinSelLength);
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
    } else {
        editor.selectAll();
    }
    editor.replaceSelectedText(cmd);
}

// --- Optimizer goal, XPlan, replace settings ----------------------------------------------------

void TFrameExpPlan::setOptimizerGoalQuietly(const QString &caption)
{
    const QSignalBlocker quiet(CBOptimizerGoal);
    // findText gives -1 for a caption that is not in the list, which leaves the box blank instead
    // of showing a wrong goal.
    CBOptimizerGoal->setCurrentIndex(CBOptimizerGoal->findText(caption));
}

void TFrameExpPlan::optimizerGoalChosen()
{
    const QString mode = OptimizerModeOfGoal(CBOptimizerGoal->currentText());
    // The change is made in the pane's own session, the one the explain uses, and must precede the
    // new run for the plan to reflect it. bFirstExecute is left alone because the box already
    // shows the choice.
    ExecuteSQLCommandDM_Safe(QStringLiteral("alter session set optimizer_mode = ") + mode, m_links.pOraSession1);
    if (m_links.ExecExpPlanSQL)
        m_links.ExecExpPlanSQL(false);
}

void TFrameExpPlan::setXPlanMode(bool on)
{
    // The text editor and the grid share the same place in the layout, so exactly one of them is
    // shown.
    SMXPlan->setVisible(on);
    LabelXPlanFormat->setVisible(on);
    CBXPlanFormat->setVisible(on);
    DBGridExpl_plan->setVisible(!on);
}

void TFrameExpPlan::loadReplaceSettings()
{
    // The flag is put back on every way out of the method, and while it is set the boxes' click
    // handler does not save.
    const QScopedValueRollback loading(bLoadReplaceSettings, true);
    IniFile ini;
    try {
        ini = IniFile::load(replaceSettingsFile());
    } catch (const Error &) {
        // An unreadable file leaves every repair on.
    }
    // Only the word False, in any case, clears a box. A missing key or any other value, such as
    // "0", leaves it checked.
    for (QCheckBox *box : {CBReplaceCommon, CBReplaceVariablesConsts, CBReplaceNewOld, CBReplaceIntoClause})
        box->setChecked(ini.value(kSettingsSection, box->objectName(), QStringLiteral("True"))
                            .compare(QLatin1StringView("False"), Qt::CaseInsensitive) != 0);
    // The three dependent boxes are only disabled, not unchecked, so their own settings survive
    // while CBReplaceCommon is off.
    for (QCheckBox *box : {CBReplaceVariablesConsts, CBReplaceNewOld, CBReplaceIntoClause})
        box->setEnabled(CBReplaceCommon->isChecked());
}

void TFrameExpPlan::saveReplaceSettings() const
{
    try {
        // The file is loaded before it is changed so that its other entries are written back with
        // it.
        IniFile ini = IniFile::load(replaceSettingsFile());
        for (const QCheckBox *box : {CBReplaceCommon, CBReplaceVariablesConsts, CBReplaceNewOld, CBReplaceIntoClause})
            ini.setValue(kSettingsSection, box->objectName(), box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        ini.save(replaceSettingsFile());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}

TExplPlanReplaceSettings TFrameExpPlan::replaceSettings() const
{
    const bool common = CBReplaceCommon->isChecked();
    // CBReplaceCommon overrules the rest: with it off, three checked boxes still give {false,
    // false, false}. The values are matched to the struct's fields by position, so their order
    // must be kept.
    return {common && CBReplaceVariablesConsts->isChecked(), common && CBReplaceNewOld->isChecked(),
            common && CBReplaceIntoClause->isChecked()};
}

void TFrameExpPlan::showReplaceSettings()
{
    // The size is settled before the panel is shown, and the panel then opens with its top left
    // corner at the button's lower left.
    PanelReplaceSettings->adjustSize();
    PanelReplaceSettings->move(SBExplPlanReplaceSettings->mapToGlobal(QPoint(0, SBExplPlanReplaceSettings->height())));
    PanelReplaceSettings->show();
}

// --- Plan grid ----------------------------------------------------------------------------------

void TFrameExpPlan::showStatusForCurrentRow()
{
    const int node = m_model->nodeOf(DBGridExpl_plan->currentIndex());
    // A negative node means there is no current row, as after the model has been cleared.
    if (node < 0 || !m_links.SetStatusBarStatus)
        return;
    const QVariantMap &values = m_model->plan().nodes().at(node).values;
    // The row with ID 0 is the statement itself and is looked up by its OPERATION; the others use
    // DESCRIPTION. A missing ID also converts to 0 and so counts as the root.
    const bool root = values.value(QStringLiteral("ID")).toInt() == 0;
    const QString key = (root ? values.value(QStringLiteral("OPERATION")) : values.value(QStringLiteral("DESCRIPTION")))
                            .toString()
                            .trimmed();
    m_links.SetStatusBarStatus(PlanOperationNote(key));
}

ResolvedObject TFrameExpPlan::currentObject() const
{
    ResolvedObject object;
    const int node = m_model->nodeOf(DBGridExpl_plan->currentIndex());
    // Without a current row the object stays empty, and updateMenuItems recognises that by the
    // missing name.
    if (node < 0)
        return object;
    const QVariantMap &values = m_model->plan().nodes().at(node).values;
    const QString typeText = values.value(QStringLiteral("OBJECT_TYPE")).toString();
    object.type = GetObjectTypeFromText(typeText);
    // The plan's type text can carry more than the bare type, such as "INDEX (UNIQUE)", so when
    // the exact lookup finds nothing the start of the text decides.
    if (object.type == wjUnknown && typeText.startsWith(QLatin1StringView("INDEX")))
        object.type = wjIndex;
    object.owner = values.value(QStringLiteral("OBJECT_OWNER")).toString();
    object.name = values.value(QStringLiteral("OBJECT_NAME")).toString();
    return object;
}

void TFrameExpPlan::updateMenuItems()
{
    const ResolvedObject object = currentObject();
    // Both a name and a recognised type are needed; a row such as a sort or a join names no object
    // to act on.
    const bool known = !object.name.isEmpty() && object.type != wjUnknown;
    const ObjectMenuRules rules = known ? ObjectMenuOps::get().rules(object.type) : ObjectMenuRules{};
    const auto show = [this](const char *name, bool visible) {
        // A name that matches no action is skipped silently, so a misspelled one simply leaves its
        // item visible.
        if (auto *action = PM_ExplPlanGrid->findChild<QAction *>(QString::fromLatin1(name)))
            action->setVisible(visible);
    };
    show("miOpen", rules.open);
    show("miQueryData", rules.query);
    show("miAnalyze", rules.analyze);
    show("miAnalyzeAdvanced", rules.analyze);
    show("miRebuild", known && object.type == wjIndex);
}

void TFrameExpPlan::openObject()
{
    CheckMainSessionConn_Abort();
    const ResolvedObject object = currentObject();
    // An index is opened together with the table it belongs to, so it needs the lookup below;
    // other types open directly.
    if (object.type != wjIndex) {
        ObjectOps::get().GlobOpenObjectEditor(object.type, object.owner, object.name, QString(), QString(), false);
        return;
    }
    // Names and values are paired by position, :o with the owner and :n with the index name. The
    // answer is one string, for example SCOTT.EMP for the index SCOTT.PK_EMP.
    const QString table = SelectSQLCommandDM_Safe(
        QStringLiteral("select table_owner || '.' || table_name from sys.all_indexes where owner = :o and index_name = :n"),
        {QStringLiteral("o"), QStringLiteral("n")}, {object.owner, object.name});
    if (table.isEmpty()) {
        ShowErrorMsg(QStringLiteral("Table for index ") + object.owner + u'.' + object.name + QStringLiteral(" not found"));
        return;
    }
    ObjectOps::get().OpenObjectEditor(object.type, object.owner, object.name, QString(), false, false, table);
}

void TFrameExpPlan::runObjectCommand(const QString &verb, const QString &doneWord)
{
    const ResolvedObject object = currentObject();
    const QString kind = object.type == wjIndex ? QStringLiteral("Index") : GetObjectTypeAsTextInitCapsCase(object.type);
    const QString target = kind + u' ' + GetEngName(object.owner) + u'.' + GetEngName(object.name);
    // Only "analyze" is tested; any other verb gives a rebuild. For an index the results have the
    // forms "analyze Index owner.name compute statistics" and "alter Index owner.name rebuild".
    const QString sql = verb == QLatin1StringView("analyze") ? QStringLiteral("analyze ") + target + QStringLiteral(" compute statistics")
                                                             : QStringLiteral("alter ") + target + QStringLiteral(" rebuild");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = errorOf([&sql] { ExecuteSQLCommandDM(sql); });
    // errorOf has already turned a database error into text, so this is reached after a failure
    // too and the message below appears with the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        ShowErrorMsg(error);
        return;
    }
    m_links.SetStatusBarStatus(target + u' ' + doneWord);
}

QList<int> TFrameExpPlan::visibleColumns(QStringList &titles) const
{
    QList<int> visible;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // The loop follows the model's column numbers, so columns dragged to another place on
        // screen still come out in their original order. Titles and columns stay in step because
        // both are added in the same pass.
        if (DBGridExpl_plan->isColumnHidden(column))
            continue;
        visible << column;
        titles << PlanColumns().at(column).caption;
    }
    return visible;
}

void TFrameExpPlan::copyRows(bool all) const
{
    const QModelIndexList selected = DBGridExpl_plan->selectionModel()->selectedRows();
    QStringList titles;
    const QList<int> visible = visibleColumns(titles);
    // The caption line is written even when no row is selected.
    QStringList lines{titles.join(u'\t')};
    for (int node = 0; node < m_model->plan().nodes().size(); ++node) {
        // selectedRows gives indexes of the first column, so the comparison works only with the
        // first-column index of the node. Rows are copied in plan order, whatever order they were
        // selected in.
        if (!all && !selected.contains(m_model->indexOfNode(node)))
            continue;
        QStringList cells;
        for (const int column : std::as_const(visible))
            cells << m_model->indexOfNode(node, column).data().toString();
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

QString TFrameExpPlan::SqlAndPlanCsv() const
{
    QStringList titles;
    const QList<int> visible = visibleColumns(titles);
    // The source part is the editor's whole text, even if only a selection was explained.
    QStringList lines{QStringLiteral("[SRC PLSQL]"), m_links.pSMSQLWin ? m_links.pSMSQLWin->text().trimmed() : QString(),
                      QStringLiteral("[/SRC]"), QStringLiteral("[CSV]"), titles.join(u',')};
    const QList<PlanTree::Node> &nodes = m_model->plan().nodes();
    for (int node = 0; node < nodes.size(); ++node) {
        QStringList cells;
        for (const int column : std::as_const(visible)) {
            // Cells are not quoted, so a comma inside one would shift the columns: "A,B" becomes
            // "A - B".
            QString cell = m_model->indexOfNode(node, column).data().toString().replace(u',', QStringLiteral(" - "));
            // Only a cell with exactly this text is coloured; the tags are forum markup.
            if (cell == QLatin1StringView("TABLE ACCESS FULL"))
                cell = QStringLiteral("[color=red]TABLE ACCESS FULL[/color]");
            cells << cell;
        }
        // Depth is shown by dashes in front of the first cell, two for each level below the first:
        // level 1 gets none and level 3 gets "----".
        lines << QStringLiteral("--").repeated(nodes.at(node).level - 1) + cells.join(u',');
    }
    lines << QStringLiteral("[/CSV]");
    return lines.join(QStringLiteral("\r\n"));
}
