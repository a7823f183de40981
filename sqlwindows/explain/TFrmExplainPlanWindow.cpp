#include "sqlwindows/explain/TFrmExplainPlanWindow.h"

#include "core/editor/EditorHelpers.h"
#include "core/messages/Messages.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "sqlwindows/explain/TFrameExpPlan.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kExecuting = QStringLiteral("Executing...");
const QString kAlreadyExecuting = QStringLiteral("SQL statement already executing.");
const QString kErrorStyle = QStringLiteral("StyleSQLTextError");

// Between a statement and its plan in the texts "Diff plans" compares.
QString planSeparator()
{
    const QString stars = QStringLiteral("/") + QString(66, u'*') + QStringLiteral("/");
    const QString title = QStringLiteral("/") + QString(30, u'*') + QStringLiteral(" PLAN ") + QString(30, u'*') + u'/';
    const QString crlf = QStringLiteral("\r\n");
    return crlf + crlf + stars + crlf + title + crlf + stars + crlf + crlf + crlf;
}

} // namespace

TFrmExplainPlanWindow::TFrmExplainPlanWindow(bool owned)
    : TFrmMDIChildWithScript(QStringLiteral("Explain Plan Window"), cftInSecondThread, owned)
    , SMSQLWin(new SyntaxEditor)
    , SMSQLWin2(new SyntaxEditor)
    , FrameExpPlan1(new TFrameExpPlan(QStringLiteral("FrameExpPlan1")))
    , FrameExpPlan2(new TFrameExpPlan(QStringLiteral("FrameExpPlan2")))
{
    setObjectName(QStringLiteral("FrmExplainPlanWindow"));
    sWindowCaptionFull = QStringLiteral("Explain Plan Window - ");
    sWindowCaptionShort = QStringLiteral("E - ");
    SetPanelCaption(QString(), false);
    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    SMSQLWin2->setObjectName(QStringLiteral("SMSQLWin2"));
    m_left.editor = SMSQLWin;
    m_left.frame = FrameExpPlan1;
    m_right.editor = SMSQLWin2;
    m_right.frame = FrameExpPlan2;
    m_right.left = false;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SplitterExpPlanPanels = new QSplitter(Qt::Horizontal, this);
    SplitterExpPlanPanels->setObjectName(QStringLiteral("SplitterExpPlanPanels"));
    layout->addWidget(SplitterExpPlanPanels);
    QWidget *leftPane = createPane(m_left, QString());
    leftPane->setObjectName(QStringLiteral("PanelMainExpPlan"));
    PanelDopExpPlan = createPane(m_right, QStringLiteral("2"));
    PanelDopExpPlan->setObjectName(QStringLiteral("PanelDopExpPlan"));
    SplitterExpPlanPanels->addWidget(leftPane);
    SplitterExpPlanPanels->addWidget(PanelDopExpPlan);
    m_leftSplitter = leftPane->findChild<QSplitter *>();
    m_rightSplitter = PanelDopExpPlan->findChild<QSplitter *>();
    PanelDopExpPlan->hide();

    SetCanAddDelComments(true);
    for (SyntaxEditor *editor : {SMSQLWin, SMSQLWin2})
        InitSynMemoEvents(*editor, true);
    for (TFrameExpPlan *frame : {FrameExpPlan1, FrameExpPlan2})
        InitSynMemoEventsMouseWheel(frame->xplanEditor());

    const auto links = [this](Pane &pane, OracleSession *session, auto runAgain) {
        ExpPlanPaneLinks result;
        result.pSMSQLWin = pane.editor;
        result.pOraSession1 = session;
        result.SetStatusBarStatus = [this, &pane](const QString &msg) {
            if (!pane.broken)
                setPaneStatus(pane, msg);
        };
        result.PaintErrorPosition = [this, &pane](int offset) { PaintErrorPosition(pane, offset); };
        result.ExecExpPlanSQL = runAgain;
        result.EndExpPln = [this, &pane] {
            if (!std::exchange(pane.broken, false))
                EndExpPln();
        };
        result.StopClock = [this, &pane] {
            if (!pane.broken && !anyRunning())
                stopExecutionClock();
        };
        return result;
    };
    FrameExpPlan1->setLinks(links(m_left, OraSession1, [this](bool compare) { RunExpPlan(compare); }));
    FrameExpPlan2->setLinks(links(m_right, &OraSession2, [this](bool compare) { RunExpPlan2(compare); }));
    FrameExpPlan1->InitExpPlanFrame();
    FrameExpPlan2->InitExpPlanFrame();
    FrameExpPlan1->loadColumnLayout();
    SetCanExecute(true);
}

TFrmExplainPlanWindow::~TFrmExplainPlanWindow()
{
    // The frames wait for their workers, which use the sessions: they go while the sessions live.
    delete FrameExpPlan1;
    delete FrameExpPlan2;
}

QWidget *TFrmExplainPlanWindow::createPane(Pane &pane, const QString &suffix)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, panel);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto *script = new QWidget;
    script->setObjectName(QStringLiteral("PanelScript") + suffix);
    auto *scriptLayout = new QHBoxLayout(script);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    scriptLayout->setSpacing(0);
    scriptLayout->addWidget(pane.editor, 1);
    auto *toolbar = new QToolBar(script);
    toolbar->setObjectName(QStringLiteral("tbarPrevNextSQL") + suffix);
    toolbar->setOrientation(Qt::Vertical);
    const auto button = [this, toolbar](const QString &name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *tool = new QToolButton(toolbar);
        tool->setObjectName(name);
        tool->setToolTip(hint);
        tool->setIcon(style()->standardIcon(icon));
        toolbar->addWidget(tool);
        return tool;
    };
    pane.previous = button(QStringLiteral("tbPrevieousSQL") + suffix, QStringLiteral("Previous SQL"), QStyle::SP_ArrowLeft);
    pane.next = button(QStringLiteral("tbNextSQL") + suffix, QStringLiteral("Next SQL"), QStyle::SP_ArrowRight);
    pane.previous->setEnabled(false);
    pane.next->setEnabled(false);
    connect(pane.previous, &QToolButton::clicked, this, [this, &pane] { stepHistory(pane, true); });
    connect(pane.next, &QToolButton::clicked, this, [this, &pane] { stepHistory(pane, false); });
    if (pane.left) {
        TBDblExpPlan = button(QStringLiteral("TBDblExpPlan"), QStringLiteral("2 Explain Plans For Compare"),
                              QStyle::SP_TitleBarNormalButton);
        TBDblExpPlan->setCheckable(true);
        connect(TBDblExpPlan, &QToolButton::clicked, this, [this] { setRightPaneShown(!rightPaneShown()); });
        m_twoPaneButtons = {
            button(QStringLiteral("TBExecuteLeft"), QStringLiteral("Explain Left SQL"), QStyle::SP_MediaPlay),
            button(QStringLiteral("TBDiffPlans"), QStringLiteral("Diff plans"), QStyle::SP_FileDialogContentsView),
            button(QStringLiteral("tbCopySQLRight"), QStringLiteral("Copy SQL to right side"), QStyle::SP_MediaSeekForward),
            button(QStringLiteral("tbCopySQLLeft"), QStringLiteral("Copy SQL to left side"), QStyle::SP_MediaSeekBackward)};
        connect(m_twoPaneButtons.at(0), &QToolButton::clicked, this, [this] { RunExpPlan(false); });
        connect(m_twoPaneButtons.at(1), &QToolButton::clicked, this, &TFrmExplainPlanWindow::DiffPlans);
        connect(m_twoPaneButtons.at(2), &QToolButton::clicked, this, &TFrmExplainPlanWindow::CopySQLToRight);
        connect(m_twoPaneButtons.at(3), &QToolButton::clicked, this, &TFrmExplainPlanWindow::CopySQLToLeft);
        for (QToolButton *tool : std::as_const(m_twoPaneButtons))
            tool->setVisible(false);
        // The plans are compared by the outside compare program the object operations start.
        m_twoPaneButtons.at(1)->setEnabled(ObjectOps::installed());
    } else {
        auto *run = button(QStringLiteral("TBExecuteRight"), QStringLiteral("Explain Right SQL"), QStyle::SP_MediaPlay);
        connect(run, &QToolButton::clicked, this, [this] { RunExpPlan2(false); });
    }
    scriptLayout->addWidget(toolbar);
    splitter->addWidget(script);

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("PanelOptimizeGrid") + suffix);
    auto *gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    pane.frame->setParent(grid);
    gridLayout->addWidget(pane.frame, 1);
    pane.status = new QLabel(grid);
    pane.status->setObjectName(QStringLiteral("SBExpPlanWnd") + suffix);
    pane.status->setFrameShape(QFrame::StyledPanel);
    pane.status->installEventFilter(this);
    gridLayout->addWidget(pane.status);
    splitter->addWidget(grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 300});
    return panel;
}

SyntaxEditor *TFrmExplainPlanWindow::scriptEditor(int part) const
{
    if (part == 0)
        return SMSQLWin;
    return part == 1 && rightPaneShown() ? SMSQLWin2 : nullptr;
}

void TFrmExplainPlanWindow::showScriptPart(int part)
{
    if (part == 1)
        setRightPaneShown(true);
}

SyntaxEditor *TFrmExplainPlanWindow::activeEditor() const
{
    if (rightPaneShown()) {
        if (FrameExpPlan2->xplanEditor().hasFocus())
            return &FrameExpPlan2->xplanEditor();
        if (SMSQLWin2->hasFocus() || FrameExpPlan2->planGrid().hasFocus())
            return SMSQLWin2;
    }
    if (FrameExpPlan1->xplanEditor().hasFocus())
        return &FrameExpPlan1->xplanEditor();
    return SMSQLWin;
}

bool TFrmExplainPlanWindow::rightPaneShown() const
{
    return !PanelDopExpPlan->isHidden();
}

QString TFrmExplainPlanWindow::statusText() const
{
    return m_left.status->text().mid(1);
}

QString TFrmExplainPlanWindow::statusText2() const
{
    return m_right.status->text().mid(1);
}

void TFrmExplainPlanWindow::setPaneStatus(Pane &pane, const QString &msg)
{
    const QString text = u' ' + msg;
    if (pane.status->text() == text)
        return;
    pane.status->setText(text);
    pane.status->setToolTip(msg);
}

void TFrmExplainPlanWindow::SetStatusBarStatus(const QString &msg)
{
    setPaneStatus(m_left, msg);
}

void TFrmExplainPlanWindow::SetStatusBarStatus2(const QString &msg)
{
    setPaneStatus(m_right, msg);
}

void TFrmExplainPlanWindow::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    // DBMS_XPLAN's table lines up only in a fixed-pitch font.
    for (TFrameExpPlan *frame : {FrameExpPlan1, FrameExpPlan2})
        UseFixedPitchFont(frame->xplanEditor());
    FrameExpPlan1->LoadPreferences();
    FrameExpPlan2->LoadPreferences();
}

// --- Running ------------------------------------------------------------------------------------

bool TFrmExplainPlanWindow::anyRunning() const
{
    return FrameExpPlan1->isExecuting() || FrameExpPlan2->isExecuting();
}

void TFrmExplainPlanWindow::prepareRun(Pane &pane)
{
    setPaneStatus(pane, kExecuting);
    ClearUserRangesErrorSQL(pane);
    pane.frame->DisableControlsForExecute();
    pane.frame->ClearMT();
}

void TFrmExplainPlanWindow::ExecuteSQL()
{
    if (anyRunning()) {
        ShowErrorMsg(kAlreadyExecuting);
        return;
    }
    const bool both = rightPaneShown();
    prepareRun(m_left);
    if (both)
        prepareRun(m_right);
    SessionRestore::get().SaveBackupWindowsForRestoreBeforeExecute();
    startRun();
    InsideTimerTimeSec = 0;
    startExecutionClock();
    runPaneStep(m_left, false);
    if (both && !SMSQLWin2->text().isEmpty())
        runPaneStep(m_right, false);
    else if (both)
        setPaneStatus(m_right, QString());
}

void TFrmExplainPlanWindow::RunExpPlan(bool bForMerge)
{
    runPane(m_left, bForMerge);
}

void TFrmExplainPlanWindow::RunExpPlan2(bool bForMerge)
{
    runPane(m_right, bForMerge);
}

void TFrmExplainPlanWindow::runPane(Pane &pane, bool bForMerge)
{
    if (pane.frame->isExecuting()) {
        ShowErrorMsg(kAlreadyExecuting);
        return;
    }
    setPaneStatus(pane, kExecuting);
    ClearUserRangesErrorSQL(pane);
    FrameExpPlan1->DisableControlsForExecute();
    FrameExpPlan2->DisableControlsForExecute();
    pane.frame->ClearMT();
    if (Preferences().boolean(QStringLiteral("CBBackupSaveOnExecute")))
        SessionRestore::get().SaveBackupWindowsForRestore(false);
    startRun();
    if (!executionClockRunning()) {
        InsideTimerTimeSec = 0;
        startExecutionClock();
    }
    runPaneStep(pane, bForMerge);
}

void TFrmExplainPlanWindow::startRun()
{
    try {
        StartExecution();
    } catch (...) {
        // Without the main session nothing runs: the panes are left as they were before.
        for (Pane *pane : {&m_left, &m_right}) {
            if (!pane->frame->isExecuting() && pane->status->text() == u' ' + kExecuting)
                setPaneStatus(*pane, QString());
        }
        EndExpPln();
        throw;
    }
}

void TFrmExplainPlanWindow::runPaneStep(Pane &pane, bool bForMerge)
{
    const QString cmd = pane.frame->GetExpPlnCmd();
    if (cmd.isEmpty()) {
        setPaneStatus(pane, QStringLiteral("No command for execute"));
        EndExpPln();
        return;
    }
    if (pane.left && FileInfo().fileName().isEmpty())
        SetPanelCaption(cmd, false);
    if (!pane.editor->text().isEmpty()) {
        pane.history.addRunText(pane.editor->text());
        updateHistoryButtons(pane);
    }
    pane.frame->setFromPackageOwner(FFromPackageOwner);
    pane.frame->ExecExpPlan(cmd, bForMerge);
}

void TFrmExplainPlanWindow::EndExpPln()
{
    // One pane ending leaves the window executing while the other still runs, so Break stays
    // available for it.
    if (anyRunning())
        return;
    stopExecutionClock();
    FrameExpPlan1->FrameEndExpPln();
    FrameExpPlan2->FrameEndExpPln();
    SetCanExecute(true);
    SetCanBreak(false);
    if (std::exchange(m_diffPending, false))
        ShowPlanDiff();
}

void TFrmExplainPlanWindow::BreakSQL()
{
    SetStatusBarStatus(QString());
    m_diffPending = false;
    TFrmMDIChildWithScript::BreakSQL();
    for (Pane *pane : {&m_left, &m_right}) {
        pane->broken = pane->frame->isExecuting();
        pane->frame->BreakExecSQL();
    }
    // Idle at once, even while a broken worker still ends (a server may ignore the break): until it
    // has, Execute and the pane buttons answer that a statement is executing.
    stopExecutionClock();
    FrameExpPlan1->FrameEndExpPln();
    FrameExpPlan2->FrameEndExpPln();
    SetCanExecute(true);
    SetCanBreak(false);
}

void TFrmExplainPlanWindow::DiffPlans()
{
    if (m_diffPending)
        return;
    // The diff shows when both runs have ended (EndExpPln); nothing here waits for them.
    m_diffPending = true;
    auto notStarted = qScopeGuard([this] { m_diffPending = false; });
    RunExpPlan(true);
    RunExpPlan2(true);
    notStarted.dismiss();
}

void TFrmExplainPlanWindow::ShowPlanDiff()
{
    const TFrameExpPlan &left = *FrameExpPlan1;
    const TFrameExpPlan &right = *FrameExpPlan2;
    if (left.hasError() || right.hasError() || left.textForCompare().isEmpty() || right.textForCompare().isEmpty())
        return;
    ObjectOps::get().ShowMergeWindow2(QStringLiteral("Plan 1"), QStringLiteral("Plan 2"),
                                      left.cmdText() + planSeparator() + left.textForCompare(),
                                      right.cmdText() + planSeparator() + right.textForCompare(), QString());
}

// --- Panes --------------------------------------------------------------------------------------

void TFrmExplainPlanWindow::setRightPaneShown(bool shown)
{
    TBDblExpPlan->setChecked(shown);
    for (QToolButton *tool : std::as_const(m_twoPaneButtons))
        tool->setVisible(shown);
    if (!shown) {
        PanelDopExpPlan->hide();
        return;
    }
    FrameExpPlan2->loadColumnLayout();
    m_rightSplitter->setSizes(m_leftSplitter->sizes());
    PanelDopExpPlan->show();
    const int half = SplitterExpPlanPanels->width() / 2;
    SplitterExpPlanPanels->setSizes({half, SplitterExpPlanPanels->width() - half});
}

void TFrmExplainPlanWindow::CopySQLToRight()
{
    if (!SMSQLWin->text().trimmed().isEmpty())
        SMSQLWin2->setText(SMSQLWin->text());
}

void TFrmExplainPlanWindow::CopySQLToLeft()
{
    if (!SMSQLWin2->text().trimmed().isEmpty())
        SMSQLWin->setText(SMSQLWin2->text());
}

void TFrmExplainPlanWindow::PaintErrorPosition(Pane &pane, int errorOffset)
{
    if (errorOffset < 0)
        return;
    SyntaxEditor &editor = *pane.editor;
    editor.applyRangeStyle(kErrorStyle, errorOffset, errorOffset + 1);
    editor.setCaretOffset(errorOffset);
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    const int linesOnScreen = int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    editor.setFirstVisibleLine(std::max(0, line - linesOnScreen / 2));
}

void TFrmExplainPlanWindow::ClearUserRangesErrorSQL(Pane &pane)
{
    pane.editor->clearRangeStyle(kErrorStyle);
    pane.editor->update();
}

void TFrmExplainPlanWindow::updateHistoryButtons(Pane &pane)
{
    pane.previous->setEnabled(pane.history.canPrevious());
    pane.next->setEnabled(pane.history.canNext());
}

void TFrmExplainPlanWindow::stepHistory(Pane &pane, bool back)
{
    ClearUserRangesErrorSQL(pane);
    const QString text = back ? pane.history.previous(pane.editor->text()) : pane.history.next();
    pane.editor->setText(text);
    updateHistoryButtons(pane);
}

// --- Events -------------------------------------------------------------------------------------

void TFrmExplainPlanWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        ExecuteSQL();
        event->accept();
        return;
    }
    TFrmMDIChildWithScript::keyPressEvent(event);
}

void TFrmExplainPlanWindow::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    SMSQLWin->setFocus();
}

bool TFrmExplainPlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_left.status || watched == m_right.status)) {
        ShowErrorFromStatusBar(static_cast<QLabel *>(watched)->text().mid(1));
        return true;
    }
    return TFrmMDIChildWithScript::eventFilter(watched, event);
}

void TFrmExplainPlanWindow::closeEvent(QCloseEvent *event)
{
    TFrmMDIChildWithScript::closeEvent(event);
    if (!event->isAccepted())
        return;
    FrameExpPlan1->BreakExecSQL();
    FrameExpPlan2->BreakExecSQL();
}
