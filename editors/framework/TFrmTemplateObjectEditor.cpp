/*
 * Carries an object editor through loading, editing as a form or a script, applying, reloading and
 * closing. LoadData prepares the names and flags, startLoad queues the worker's read behind the
 * session's current run, and setLoadComplete ends the load and wakes whoever waits in waitForLoad
 * or whenLoaded. Apply takes the script from SMSQLWin, written from the form unless SQL mode is
 * on, runs it statement by statement and reloads the object. Apply, the switch to SQL mode and the
 * close question share m_actionRunning, so that one of them does not start while another waits.
 */
#include "editors/framework/TFrmTemplateObjectEditor.h"

#include "core/controls/WindowHelpers.h"
#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/SessionServices.h"
#include "core/sqltext/StatementText.h"
#include "objects/operations/ObjectOpening.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/dialogs/ChosenTextFile.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "sqlwindows/ScriptBatchRun.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kLoadWaitMessage = QStringLiteral("Please wait a moment while all data will be load");

// The background of the lines of a statement that failed in Apply.
constexpr int kApplyErrorMarker = 12;
const QColor kApplyErrorColor(253, 223, 223);

// Marks an action that waits in an event loop, so that a second click meanwhile does nothing.
class ActionScope
{
public:
    // The flag is neither tested nor saved here. Callers return early when it is already set,
    // because a nested scope would clear it for the outer one.
    explicit ActionScope(bool &running) : m_running(running) { m_running = true; }
    ~ActionScope() { m_running = false; }
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;

private:
    bool &m_running;
};

QPushButton *addButton(QHBoxLayout &row, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    row.addWidget(button);
    return button;
}

} // namespace

// Stands for a password in the script on show; runScript puts the real values from
// m_maskedPasswords back just before the run.
const QString TFrmTemplateObjectEditor::kPasswordMask = QStringLiteral("********");

TFrmTemplateObjectEditor::TFrmTemplateObjectEditor(const QString &caption, bool owned, bool onMainSession)
    : TFrmMDIChildWithScript(caption, onMainSession ? cftNone : cftImmediately, owned,
                             onMainSession ? TWindowSession::Main : TWindowSession::ByMode)
    , SMSQLWin(new SyntaxEditor)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must exist before buildSqlPanel, which adds its panel to it. It takes all the spare height,
    // with the button row below.
    m_content = new QVBoxLayout;
    layout->addLayout(m_content, 1);
    buildSqlPanel();
    buildButtonRow(*layout);

    InitSynMemoEvents(*SMSQLWin, true);
    SMSQLWin->setTabWidth(4);
    SMSQLWin->markerDefine(QsciScintilla::Background, kApplyErrorMarker);
    SMSQLWin->setMarkerBackgroundColor(kApplyErrorColor, kApplyErrorMarker);
    // The SQL panel is no file: a changed script leaves nothing to save.
    connect(SMSQLWin, &QsciScintilla::modificationChanged, this, [this] { SetNeedSave(false); });
    // Any change of text makes the marked error lines stale. Text set by the program also comes
    // through here, so bSQLCodeModified says "typed by the user" only if it is cleared after the
    // script is generated.
    connect(SMSQLWin, &QsciScintilla::textChanged, this, [this] {
        bSQLCodeModified = true;
        setErrorLines(-1, -1);
    });
    SetCanAddDelComments(false);
}

TFrmTemplateObjectEditor::~TFrmTemplateObjectEditor() = default;

void TFrmTemplateObjectEditor::buildSqlPanel()
{
    PanelSQL = new QWidget;
    PanelSQL->setObjectName(QStringLiteral("PanelSQL"));
    auto *row = new QHBoxLayout(PanelSQL);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SMSQLWin, 1);
    auto *toolbar = new QToolBar(PanelSQL);
    toolbar->setObjectName(QStringLiteral("tbarSQLCode"));
    toolbar->setOrientation(Qt::Vertical);
    QAction *save = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this,
                                       [this] { saveSqlCode(); });
    save->setObjectName(QStringLiteral("tbSaveSQLCode"));
    save->setToolTip(QStringLiteral("Save SQL code to file"));
    QAction *copy = toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this,
                                       [this] { QApplication::clipboard()->setText(SMSQLWin->text()); });
    copy->setObjectName(QStringLiteral("tbSQLCodeToClipboard"));
    copy->setToolTip(QStringLiteral("Copy SQL code to clipboard"));
    QAction *command = toolbar->addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QString(), this,
                                          [this] { sqlCodeToCommandWindow(); });
    command->setObjectName(QStringLiteral("tbSQLCodeToCommandWindow"));
    command->setToolTip(QStringLiteral("Open in Command window"));
    row->addWidget(toolbar);
    m_content->addWidget(PanelSQL);
    PanelSQL->hide();
}

void TFrmTemplateObjectEditor::buildButtonRow(QVBoxLayout &layout)
{
    PanelButtons = new QWidget;
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    PanelButtons->setFixedHeight(40);
    auto *row = new QHBoxLayout(PanelButtons);
    bApply = addButton(*row, QStringLiteral("Apply"), QStringLiteral("bApply"));
    bRefresh = addButton(*row, QStringLiteral("Refresh"), QStringLiteral("bRefresh"));
    bClose = addButton(*row, QStringLiteral("Close"), QStringLiteral("bClose"));
    bQuery = addButton(*row, QStringLiteral("Query"), QStringLiteral("bQuery"));
    bQuery->hide();
    LabelLoadWait = new QLabel;
    LabelLoadWait->setObjectName(QStringLiteral("LabelLoadWait"));
    LabelLoadWait->hide();
    row->addWidget(LabelLoadWait);
    row->addStretch(1);
    bSQLMode = addButton(*row, QStringLiteral("SQL"), QStringLiteral("bSQLMode"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    bSQLMode->setFont(font);
    layout.addWidget(PanelButtons);

    connect(bApply, &QPushButton::clicked, this, &TFrmTemplateObjectEditor::Apply);
    connect(bRefresh, &QPushButton::clicked, this, &TFrmTemplateObjectEditor::Refresh);
    // Inside an MDI area the subwindow is closed; it passes the close on to this widget, so
    // closeEvent can still refuse it.
    connect(bClose, &QPushButton::clicked, this, [this] {
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()))
            subWindow->close();
        else
            close();
    });
    connect(bQuery, &QPushButton::clicked, this,
            [this] { ObjectOps::get().QueryObject(wjTable, ObjectOwner, ObjectName, false, {}, {}); });
    connect(bSQLMode, &QPushButton::clicked, this, &TFrmTemplateObjectEditor::ToggleSqlMode);
}

void TFrmTemplateObjectEditor::setQueryButtonVisible(bool visible)
{
    bQuery->setVisible(visible);
}

void TFrmTemplateObjectEditor::setUIObjectControl(QWidget *control)
{
    // The form and PanelSQL share m_content and take turns being shown: a form handed over during
    // SQL mode starts hidden.
    UIObjectControl = control;
    m_content->insertWidget(0, control);
    control->setVisible(!bSQLCodeMode);
}

QsciScintilla *TFrmTemplateObjectEditor::GetActiveSynMemo() const
{
    // Null while the SQL panel is hidden, so commands meant for the active memo do not reach a
    // script the user cannot see.
    return SMSQLWin->isVisible() && SMSQLWin->isEnabled() ? SMSQLWin : nullptr;
}

void TFrmTemplateObjectEditor::BreakSQL()
{
    // m_run is set only while runScript waits for its batch; at other times a break request does
    // nothing.
    if (m_run)
        m_run->requestBreak();
}

void TFrmTemplateObjectEditor::setButtonRowVisible(bool visible)
{
    PanelButtons->setVisible(visible);
}

void TFrmTemplateObjectEditor::InitFullObjectName()
{
    FFullObjectName = NeedAddOwner(ObjectOwner) ? ObjectOwner + u'.' + ObjectName : ObjectName;
}

// Prepares a load but reads nothing itself: it settles any earlier load, marks the data as
// incomplete and normalises the names, from which the derived forms are then built.
void TFrmTemplateObjectEditor::LoadData(bool bFirst)
{
    // One load at a time: this one takes the place of one still waiting for its session.
    if (!waitForLoad()) {
        // The new generation makes the queued startLoad callback return without reading when its
        // turn comes. A load already running was waited for instead.
        ++m_loadGeneration;
        m_loadQueued = false;
        showLoadWait(false);
    }
    setLoadComplete(false);
    if (bFirst && !ObjectName.isEmpty()) {
        ObjectOwner = AnsiUpperCaseForObjName(ObjectOwner);
        ObjectName = AnsiUpperCaseForObjName(ObjectName);
    } else {
        ObjectOwner = AnsiUpperCaseForObjNameIgnoreCase(ObjectOwner);
        ObjectName = AnsiUpperCaseForObjNameIgnoreCase(ObjectName);
    }
    ObjectOwnerLD = DeleteKavichki(ObjectOwner);
    ObjectNameLD = DeleteKavichki(ObjectName);
    InitFullObjectName();
}

QString TFrmTemplateObjectEditor::defaultOwner() const
{
    // The editor's own owner wins, then the user selected in the browser if UsersList knows it,
    // then DM->User; the result is empty without DM.
    if (!ObjectOwner.isEmpty())
        return ObjectOwner;
    const QString chosen = ObjectBrowserPanel::get().selectedUser();
    if (DM_SPR && DM_SPR->UsersList.contains(chosen))
        return chosen;
    return DM ? DM->User : QString();
}

void TFrmTemplateObjectEditor::SetReadOnlyProps()
{
    if (bReanOnly)
        SetReadOnly(*this, true);
}

std::shared_ptr<OracleSession> TFrmTemplateObjectEditor::editorSessionForRead() const
{
    // A share of the editor's own session keeps it alive for a worker that outlasts the window.
    // Any other session is wrapped by the aliasing constructor with an empty owner: get() returns
    // it, but nothing is kept alive or freed, so that session must outlive the read by itself.
    if (std::shared_ptr<OracleSession> own = ownSessionShare(); own.get() == windowSession())
        return own;
    return std::shared_ptr<OracleSession>(std::shared_ptr<OracleSession>(), windowSession());
}

void TFrmTemplateObjectEditor::startLoad(AsyncTask::Body body, AsyncTask::Completion completion)
{
    // Behind another window's run on the editor's session the read starts once that run has ended:
    // no worker of the editor waits behind it, so the editor closes at once meanwhile.
    SessionRuns &runs = SessionRuns::instance();
    const quint64 generation = ++m_loadGeneration;
    // Set before whenFree, whose callback clears it. If it is still true after the call, the read
    // has to wait and the label names the run it waits for.
    m_loadQueued = true;
    runs.whenFree(windowSession(), this, [this, generation, body, completion] {
        if (generation != m_loadGeneration)
            return; // a newer load took its place
        m_loadQueued = false;
        showLoadWait(false);
        m_load = std::make_unique<AsyncTask>();
        m_load->start(body, [this, completion](const AsyncTask::Outcome &outcome) {
            // Runs after runGuarded, once the form is filled, and also when the completion throws.
            // Without it a failed load would leave waitForLoad in its loop.
            const auto complete = qScopeGuard([this] { setLoadComplete(true); });
            runGuarded([&] {
                completion(outcome);
                return true;
            });
        });
    });
    if (m_loadQueued)
        showLoadWait(true, runs.holder(windowSession()));
}

void TFrmTemplateObjectEditor::objectNotFound(const QString &kind, const QString &name)
{
    // From here on the editor treats the object as new, so Apply writes the full script and not a
    // change script.
    bNewObject = true;
    ShowInfoMsg(kind + u' ' + name + QStringLiteral(" not found in database"));
}

void TFrmTemplateObjectEditor::showAsyncError(const AsyncTask::Outcome &outcome, bool lineBreak)
{
    ShowErrorMsg(QStringLiteral("Caught async exception %1:%2%3")
                     .arg(outcome.errorClass, lineBreak ? QStringLiteral("\r\n") : QString(), outcome.errorMessage));
}

void TFrmTemplateObjectEditor::setLoadComplete(bool complete)
{
    // The order matters: the flag goes first, so that waitForLoad returns at once for code called
    // from here, and the design is recorded before loadCompleted lets waiting steps touch the
    // form. The recorded design stays until an Apply succeeds.
    bLoadDataComplete = complete;
    // A new object's form as first shown: closing it unchanged asks nothing, a design made on it is
    // not lost without a question.
    if (complete && bNewObject && !m_newDesignShown)
        m_newDesignShown = newObjectDesign();
    if (complete)
        Q_EMIT loadCompleted();
}

// Returns true once the data is loaded, and false at once while the load is still queued behind
// another run, which may last for any length of time. When the flag is down and nothing is queued,
// a load must be running, since only loadCompleted ends the loop.
bool TFrmTemplateObjectEditor::waitForLoad()
{
    if (bLoadDataComplete)
        return true;
    if (m_loadQueued)
        return false;
    // The nested loop keeps the window answering, so further clicks arrive during the wait; the
    // actions that wait here hold an ActionScope for that reason.
    QEventLoop loop;
    connect(this, &TFrmTemplateObjectEditor::loadCompleted, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

void TFrmTemplateObjectEditor::whenLoaded(std::function<void()> step)
{
    if (waitForLoad()) {
        step();
        return;
    }
    // Shared with the lambda so that it can remove its own connection: loadCompleted comes again
    // with each reload, but the step is to run once.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &TFrmTemplateObjectEditor::loadCompleted, this, [once, step = std::move(step)] {
        // Disconnected before the step, so that a load completing inside the step does not run it
        // a second time.
        QObject::disconnect(*once);
        runGuarded([&] {
            step();
            return true;
        });
    });
}

void TFrmTemplateObjectEditor::showLoadWait(bool waiting, const QString &holder)
{
    LabelLoadWait->setText(!waiting            ? QString()
                           : holder.isEmpty() ? QStringLiteral("Waiting for the session's run to finish")
                                              : QStringLiteral("Waiting for \"%1\" to finish").arg(holder));
    LabelLoadWait->setVisible(waiting);
}

bool TFrmTemplateObjectEditor::loadedForAction()
{
    if (waitForLoad())
        return true;
    ShowInfoMsg(kLoadWaitMessage);
    return false;
}

// Besides answering, an implementation leaves the change script in SMSQLWin, and Apply calls it
// for that script alone. This base version leaves none, so there is nothing to run.
bool TFrmTemplateObjectEditor::IsChangedForm()
{
    SMSQLWin->clear();
    return false;
}

void TFrmTemplateObjectEditor::GenerateSQL()
{
    SMSQLWin->clear();
}

void TFrmTemplateObjectEditor::GenerateSQL2()
{
    DisableFormControls();
    // Thaws the controls on every way out, including an exception from GenerateSQL.
    const auto thaw = qScopeGuard([this] { EnableFormControls(); });
    GenerateSQL();
}

bool TFrmTemplateObjectEditor::DataOnFormIsChanged()
{
    DisableFormControls();
    const auto thaw = qScopeGuard([this] { EnableFormControls(); });
    return IsChangedForm();
}

void TFrmTemplateObjectEditor::ToggleSqlMode()
{
    // Leaving SQL mode needs neither a finished load nor the action flag, so it is dealt with
    // before both checks.
    if (bSQLCodeMode) {
        leaveSqlMode();
        return;
    }
    if (m_actionRunning)
        return;
    const ActionScope action(m_actionRunning);
    if (!loadedForAction())
        return;
    CheckBeforeGenerateSQL();
    enterSqlMode();
}

void TFrmTemplateObjectEditor::enterSqlMode()
{
    // A script that cannot be written keeps the form: in SQL mode an empty panel would be applied as
    // "nothing to do" and the reload would drop the user's edits.
    GenerateSQL2();
    bSQLCodeMode = true;
    if (UIObjectControl)
        UIObjectControl->hide();
    PanelSQL->show();
    // Refresh compares the form by writing its script into the panel, which would overwrite what
    // the user types there.
    bRefresh->setEnabled(false);
    SetCanAddDelComments(true);
    bSQLMode->setText(QStringLiteral("***SQL***"));
    // Cleared only now, because writing the script above has just set it through textChanged.
    bSQLCodeModified = false;
    SMSQLWin->resetLineStates();
    if (SMSQLWin->isVisible())
        SMSQLWin->setFocus();
}

// The form comes back as it was: a script edited in the panel is not read into it, and the next
// Apply or switch to SQL mode has the script written again from the form.
void TFrmTemplateObjectEditor::leaveSqlMode()
{
    bSQLCodeMode = false;
    PanelSQL->hide();
    if (UIObjectControl)
        UIObjectControl->show();
    SetCanAddDelComments(false);
    setErrorLines(-1, -1);
    bSQLMode->setText(QStringLiteral("SQL"));
    bRefresh->setEnabled(true);
}

void TFrmTemplateObjectEditor::setErrorLines(int startLine, int endLine)
{
    ErrorInScriptStartLine = startLine;
    ErrorInScriptEndLine = endLine;
    SMSQLWin->markerDeleteAll(kApplyErrorMarker);
    for (int line = startLine; line >= 0 && line <= endLine; ++line)
        SMSQLWin->markerAdd(line, kApplyErrorMarker);
}

void TFrmTemplateObjectEditor::Apply()
{
    if (m_actionRunning)
        return;
    const ActionScope action(m_actionRunning);
    if (!loadedForAction())
        return;
    CurrentExecutingScriptIndex = -1;
    ErrorInScript = false;
    setErrorLines(-1, -1);
    if (!bSQLCodeMode) {
        CheckBeforeGenerateSQL();
        // An existing object with a change script runs only that: nothing when nothing changed.
        if (bNewObject || !HasChangeScript())
            GenerateSQL2();
        else
            DataOnFormIsChanged();
    }
    // The script is read after this hook, so whatever the hook changes in SMSQLWin is what runs.
    AfterSetGeneratedSQL();
    const QString script = SMSQLWin->text();
    // A failure returns before the state below changes: a new object is still new and SQL mode
    // stays on, so the user can correct the statement and apply again.
    if (!runScript(script)) {
        ErrorApplyScenario();
        return;
    }
    // Cleared before the reload, so that setLoadComplete does not record the created object as a
    // new design; `wasNew` keeps the old value for the refresh at the end.
    const bool wasNew = std::exchange(bNewObject, false);
    m_newDesignShown.reset();
    // A created object's editor becomes the editor of the object it made; its caption stays.
    LoadData(false);
    if (bSQLCodeMode)
        leaveSqlMode();
    // Only a run that may have changed which objects exist pays for refreshing the browser's list
    // and dropping the cached object names.
    if (wasNew || cmdIsCreateOrDrop(script)) {
        ObjectBrowser::get().RefreshObjectType(ft);
        MainSession::get().ClearCasheUserObjects();
    }
}

// Returns true when each statement ran or there was none to run, and false after marking and
// showing the first failed one.
bool TFrmTemplateObjectEditor::runScript(const QString &script)
{
    QList<ScriptStatement> statements;
    QStringList texts;
    for (const ScriptStatement &statement : ScriptSplitter::split(script)) {
        // Other kinds of statement are not sent to the server. Both lists grow together, so one
        // batch index finds the lines as well as the text.
        if (statement.kind == ScriptStatementKind::Sql || statement.kind == ScriptStatementKind::PlSql) {
            statements.append(statement);
            texts.append(statement.text(script));
        }
    }
    if (texts.isEmpty())
        return true;
    // Only this copy receives real passwords; `texts` keeps the masks, because its text goes into
    // the error message.
    QStringList toRun = texts;
    qsizetype password = 0;
    for (QString &text : toRun) {
        // Masks and passwords pair up in order across the whole script, so `password` is not reset
        // for each statement. With p1 and p2 stored, "a ******** b ********" becomes "a p1 b p2".
        // The search goes on behind the inserted value, so a password that contains the mask is
        // not replaced again; masks beyond the stored passwords stay.
        for (qsizetype at = text.indexOf(kPasswordMask); at >= 0 && password < m_maskedPasswords.size();
             at = text.indexOf(kPasswordMask, at)) {
            text.replace(at, kPasswordMask.size(), m_maskedPasswords.at(password));
            at += m_maskedPasswords.at(password++).size();
        }
    }
    OracleQuery query(&editorSession());
    bindApplyQuery(query);
    ScriptBatchRun run(query, toRun, true);
    {
        // Lives in its own block so that the run on the session ends, and m_run is cleared, before
        // the outcomes are handled; the session is then not held while an error message is on
        // screen.
        const SessionRunScope running(&editorSession(), windowTitle());
        m_run = &run;
        const auto done = qScopeGuard([this] {
            m_run = nullptr;
            SetCanBreak(false);
            stopExecutionClock();
        });
        SetCanBreak(true);
        startExecutionClock();
        SessionRunWait wait(&editorSession());
        // Connected before start(), so that a batch which ends quickly cannot finish unheard.
        connect(&run, &ScriptBatchRun::finished, &wait, &SessionRunWait::finish);
        run.start();
        wait.exec();
    }
    // Called whether or not a statement failed, while the query still exists.
    applyQueryRan(query);
    for (const BatchOutcome &outcome : run.takeOutcomes()) {
        // On failure the index stays at the failed statement; after a full run it is that of the
        // last outcome.
        CurrentExecutingScriptIndex = outcome.index;
        if (outcome.error.isEmpty())
            continue;
        ErrorInScript = true;
        const ScriptStatement &failed = statements.at(outcome.index);
        setErrorLines(failed.startLine, failed.endLine);
        ShowErrorMsg(outcome.error + QStringLiteral("\r\n\r\n") + DeleteCommentsLeft(texts.at(outcome.index)));
        return false;
    }
    return true;
}

QString TFrmTemplateObjectEditor::newObjectDesign()
{
    const QString panelText = SMSQLWin->text();
    // The panel is only borrowed for writing the design: its former text comes back even if the
    // generation throws, and the result has been copied out by then.
    const auto restore = qScopeGuard([&] { SMSQLWin->setText(panelText); });
    try {
        GenerateSQL2();
        return SMSQLWin->text();
    } catch (const std::exception &error) {
        // The refusal itself serves as the design. A new form that cannot be scripted yet gives
        // the same text both times while untouched, and so counts as unchanged.
        return QStringLiteral("-- ") + QString::fromUtf8(error.what());
    }
}

bool TFrmTemplateObjectEditor::newDesignChanged()
{
    return bNewObject && m_newDesignShown && newObjectDesign() != *m_newDesignShown;
}

bool TFrmTemplateObjectEditor::formHoldsChanges()
{
    try {
        return DataOnFormIsChanged();
    } catch (const std::exception &) {
        // A change the script refuses, or a field that does not parse: still a change, which the
        // user may apply (and see why it fails) or discard.
        return true;
    }
}

void TFrmTemplateObjectEditor::Refresh()
{
    // Unlike Apply, this does not wait for a running load but only tells the user.
    if (!bLoadDataComplete) {
        ShowInfoMsg(kLoadWaitMessage);
        return;
    }
    if (formHoldsChanges()) {
        const int answer = UserQ_Confirm(QStringLiteral("Save changes?"));
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            // A successful Apply reloads the object itself; a failed one keeps the form as edited.
            Apply();
            return;
        }
    }
    // Reached when nothing changed or the user answered No: the reload replaces the edits on the
    // form.
    LoadData(false);
}

// Returns true when the window may close. Only No, or having nothing to save, leads there once the
// data is loaded.
bool TFrmTemplateObjectEditor::closeQuestion()
{
    int answer = mrNo;
    {
        // A second Close while this one waits for the load or the answer does nothing.
        const ActionScope action(m_actionRunning);
        bUserRequestCloseWindow = true;
        // A load still waiting for its session has filled nothing the user could have changed.
        if (!bLoadDataComplete && !(m_load && m_load->isRunning()))
            return true;
        waitForLoad();
        // In SQL mode the panel holds what the user may have written: the comparison does not replace it.
        const QString panelText = SMSQLWin->text();
        // Read before the comparison below, which rewrites the panel and so sets bSQLCodeModified
        // itself.
        const bool scriptTyped = bSQLCodeMode && bSQLCodeModified;
        // A new object's form counts as changed only when its design differs from the one first shown:
        // an untouched new editor of any kind closes at once.
        const bool formChanged = bNewObject && m_newDesignShown ? newDesignChanged() : formHoldsChanges();
        const bool changed = scriptTyped || formChanged;
        if (bSQLCodeMode)
            SMSQLWin->setText(panelText);
        if (!changed)
            return true;
        answer = UserQ_Confirm(QStringLiteral("Save changes?"));
    }
    // The ActionScope has ended by now; with the flag still set, Apply would return without doing
    // anything. After Yes the window stays open whether or not Apply succeeds.
    switch (answer) {
    case mrCancel: return false;
    case mrYes: Apply(); return false;
    default: return true;
    }
}

void TFrmTemplateObjectEditor::closeEvent(QCloseEvent *event)
{
    // A window that is not owned closes without a question. An owned one stays open while another
    // action waits, and also when closeQuestion throws, since mayClose is then still false.
    bool mayClose = !isOwned();
    if (!mayClose && !m_actionRunning) {
        runGuarded([&] {
            mayClose = closeQuestion();
            return true;
        });
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    TFrmMDIChildWithScript::closeEvent(event);
}

void TFrmTemplateObjectEditor::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    if (!UIObjectControl)
        ShowErrorMsg(QStringLiteral("UIObjectControl not assigned"));
}

void TFrmTemplateObjectEditor::saveSqlCode()
{
    if (!DM_Dlg)
        return;
    // The dialog is shared, so the fields left by its last use are overwritten or cleared.
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.Filter = QStringLiteral("sql|*.sql");
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    if (!dialog.Execute(this))
        return;
    QString fileName = dialog.FileName;
    // The comparison ignores case: "A.SQL" stays as it is, while "a.txt" becomes "a.txt.sql".
    if (!fileName.toLower().endsWith(QStringLiteral(".sql")))
        fileName += QStringLiteral(".sql");
    WriteTextFileShowingError(fileName, SMSQLWin->text());
}

void TFrmTemplateObjectEditor::sqlCodeToCommandWindow()
{
    CmdWindows::get().NewCmdWindowWithText(SMSQLWin->text());
}
