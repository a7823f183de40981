/*
 * Runs the command window: a console page where commands are typed at a prompt, an Editor page for
 * longer scripts, and a strip of labels showing console settings. Keys typed in the console come
 * through an event filter; Enter collects the text after the last prompt and either starts a run
 * or adds a numbered continuation line. A run executes on a worker thread, and its end comes back
 * as a queued notice that restores buttons, indicators and the highlighted last line. The worker
 * reaches windows and dialogs through host calls that block it until the GUI thread has answered.
 * One run at a time may use the engine and the session, so entry points check for a running one
 * first.
 */
#include "cmdwindow/TFrmCommandWindow.h"

#include "cmdwindow/CmdScreen.h"
#include "cmdwindow/TCmdEngine.h"
#include "cmdwindow/TCmdExecThread.h"
#include "core/editor/EditorHelpers.h"
#include "core/errors/Error.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainWindowServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexer.h>
#include <exception>
#include <utility>

namespace {

const QString kPrompt = QStringLiteral("SQL> ");
// Must equal the length of kPrompt. The first five columns of each line of a pending command are
// cut off when it is read back and are guarded against editing.
constexpr int kPromptLength = 5;
constexpr int kLastLineMarker = 21;
const QColor kLastLineColor(0xE9, 0xF0, 0xF8);
const QColor kIndicatorOff(0xA0, 0xA0, 0xA4);

// One label of the status strip. The caption is more than display text: double clicks and
// indicatorOn find the label by it, so captions must stay unique.
struct Indicator
{
    const char *name;
    const char *caption;
    const char *hint;
    bool followsSet; // SET of the option recolours it; FEEDBACK and AUTOPRINT change it by double click only
};

// The order is shared with the on[] array in paintIndicator and with m_indicators, which are
// matched by index alone. A new entry needs its value at the same position there and a branch in
// toggleIndicator.
const Indicator kIndicators[] = {
    {"PanelTiming", "TMG", "Timing", true},         {"PanelEcho", "ECH", "Echo", true},
    {"PanelFeedback", "FDB", "Feedback", false},    {"PanelHeading", "HDG", "Heading", true},
    {"PanelAutoprint", "APR", "Autoprint", false},  {"PanelTermout", "TRM", "Termout", true},
    {"PanelVerify", "VER", "Verify", true},
};

} // namespace

TFrmCommandWindow::TFrmCommandWindow(bool owned)
    : TFrmMDIChildWithScript(QStringLiteral("Command Window"), cftImmediately, owned)
    , SMCmd(new SyntaxEditor)
    , SMSQLWin(new SyntaxEditor)
{
    setObjectName(QStringLiteral("FrmCommandWindow"));
    sWindowCaptionFull = QStringLiteral("Command Window - ");
    sWindowCaptionShort = QStringLiteral("C - ");
    SetPanelCaption(QString(), false);
    SMCmd->setObjectName(QStringLiteral("SMCmd"));
    SMSQLWin->setObjectName(QStringLiteral("SMSQLWin"));
    createLayout();
    createStatusBar();
    SetCanAddDelComments(true);
    InitSynMemoEventsMouseWheel(*SMCmd);
    InitSynMemoEvents(*SMSQLWin, true);
    for (SyntaxEditor *editor : {SMCmd, SMSQLWin}) {
        editor->setTabWidth(4);
        editor->setUtf8(true);
    }
    // The console has no margins: its line numbers are part of the text, written after each
    // incomplete line.
    SMCmd->setMarginWidth(0, 0);
    SMCmd->setMarginWidth(1, 0);
    SMCmd->setMarginLineNumbers(0, false);
    SMCmd->markerDefine(QsciScintilla::Background, kLastLineMarker);
    SMCmd->setMarkerBackgroundColor(kLastLineColor, kLastLineMarker);
    // The filter sees key presses before the editor does, which lets consoleKey swallow the ones
    // that would damage the prompt or the output.
    SMCmd->installEventFilter(this);
    SMSQLWin->setMarginLineNumbers(0, true);
    SMSQLWin->setMarginWidth(0, QStringLiteral("00000"));
    // Only the Editor page marks the window as needing a save; console output does not.
    connect(SMSQLWin, &QsciScintilla::textChanged, this, [this] { SetNeedSave(true); });

    // The screen comes before the engine, which is given a reference to it as its console.
    m_screen = new CmdScreen(*SMCmd, this);
    m_screen->onApplied = [this] { afterScreenWrite(); };
    FCmdEngine = std::make_unique<TCmdEngine>(*OraSession1, *m_screen, static_cast<CmdHost &>(*this));
    // On a shared session another window's run may hold: the window opens at once and shows the
    // connection when the run has ended.
    if (SessionRuns::instance().isRunning(OraSession1)) {
        // Blocks console keys until the opening screen has been shown, as there is no prompt to
        // type at yet.
        m_waitingForSession = true;
        FCmdEngine->output().DrawAndPrintError(SessionRuns::instance().busyText(OraSession1));
        m_screen->flush();
    }
    SessionRuns::instance().whenFree(OraSession1, this, [this] {
        m_waitingForSession = false;
        FCmdEngine->ShowStart();
        m_screen->flush();
    });
    // Paints every label once, including the two that SET does not recolour. It reads the settings
    // from the engine, so the engine must exist by now.
    updateIndicators(false);
    SetCanExecute(true);
}

// The worker holds a reference to the engine, so the run has to be over before the members are
// destroyed.
TFrmCommandWindow::~TFrmCommandWindow()
{
    if (FCmdExecThread) {
        FCmdEngine->BreakExec();
        FCmdExecThread->wait();
    }
}

void TFrmCommandWindow::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PCCmdWnd = new QTabWidget(this);
    PCCmdWnd->setObjectName(QStringLiteral("PCCmdWnd"));
    PCCmdWnd->setTabPosition(QTabWidget::South);
    PCCmdWnd->addTab(SMCmd, QStringLiteral("Command"));
    PCCmdWnd->addTab(SMSQLWin, QStringLiteral("Editor"));
    PCCmdWnd->widget(0)->setObjectName(QStringLiteral("TSCommand"));
    // A completion list opened for one page must not stay up over the other.
    connect(PCCmdWnd, &QTabWidget::currentChanged, this, [this] { completion().hideDropDown(); });
    layout->addWidget(PCCmdWnd, 1);
}

void TFrmCommandWindow::createStatusBar()
{
    StatusBarSQLWindow = new QStatusBar(this);
    StatusBarSQLWindow->setObjectName(QStringLiteral("StatusBarSQLWindow"));
    StatusBarSQLWindow->setSizeGripEnabled(false);
    CreateStatusbarExecutionIndicator(*StatusBarSQLWindow);
    auto *strip = new QWidget(StatusBarSQLWindow);
    strip->setObjectName(QStringLiteral("PanelCmdControlBtns"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(2);
    for (const Indicator &indicator : kIndicators) {
        auto *label = new QLabel(QString::fromLatin1(indicator.caption), strip);
        label->setObjectName(QString::fromLatin1(indicator.name));
        label->setToolTip(QString::fromLatin1(indicator.hint));
        label->setFixedWidth(32);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->installEventFilter(this);
        stripLayout->addWidget(label);
        // Appended in table order, so index i here is kIndicators[i].
        m_indicators.append(label);
    }
    StatusBarSQLWindow->addWidget(strip);
    m_statusPanel = new QLabel(StatusBarSQLWindow);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBarSQLWindow->addWidget(m_statusPanel, 1);
    layout()->addWidget(StatusBarSQLWindow);
}

// Page 1 is the Editor and page 0 the console, by the order of the addTab calls in createLayout.
// Other methods test the same index.
SyntaxEditor *TFrmCommandWindow::activeEditor() const
{
    return PCCmdWnd->currentIndex() == 1 ? SMSQLWin : SMCmd;
}

int TFrmCommandWindow::GetSaveTextToFileFormatID() const
{
    // The console's text is saved as a command-window log.
    return PCCmdWnd->currentIndex() == 1 ? TFrmMDIChildWithScript::GetSaveTextToFileFormatID() : 11;
}

void TFrmCommandWindow::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    // Applied after the base has loaded its preferences, so that the console keeps a fixed pitch
    // font; prompts, line numbers and result columns line up only with one.
    UseFixedPitchFont(*SMCmd);
    SMCmd->setColor(Qt::darkBlue);
}

void TFrmCommandWindow::SetStatusBarStatus(const QString &msg)
{
    // An unchanged text skips the base call as well as the repaint.
    if (m_statusPanel->text() == msg)
        return;
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    m_statusPanel->setText(msg);
    m_statusPanel->update();
}

void TFrmCommandWindow::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    activeEditor()->setFocus();
}

// --- Indicators ---------------------------------------------------------------------------------

void TFrmCommandWindow::updateIndicators(bool onlyThoseSetFollows)
{
    // With true, indexes 2 and 4 (FDB and APR) are skipped: after SET FEEDBACK the FDB label keeps
    // its colour until it is double clicked.
    for (int i = 0; i < m_indicators.size(); ++i)
        if (!onlyThoseSetFollows || kIndicators[i].followsSet)
            paintIndicator(i);
}

void TFrmCommandWindow::paintIndicator(int index)
{
    const TCmdEngine &engine = *FCmdEngine;
    // FEEDBACK counts as on only at exactly 2. Any other value, -1 or 6 for instance, is drawn
    // grey.
    const bool on[] = {engine.FTiming, engine.FEcho,     engine.FFeedBack == 2, engine.FHeading,
                       engine.FAutoPrint, engine.termOut(), engine.FVerify};
    QLabel &label = *m_indicators[index];
    // The property keeps the state as it was painted; indicatorOn reads it from here and not from
    // the engine.
    label.setProperty("on", on[index]);
    label.setStyleSheet(QStringLiteral("color: %1").arg((on[index] ? QColor(Qt::black) : kIndicatorOff).name()));
}

bool TFrmCommandWindow::indicatorOn(const QString &caption) const
{
    for (const QLabel *label : m_indicators)
        if (label->text() == caption)
            return label->property("on").toBool();
    return false;
}

void TFrmCommandWindow::toggleIndicator(const QString &caption)
{
    // The worker reads these settings during a run, so they are not changed from the GUI thread
    // until it has ended.
    if (isRunning())
        return;
    TCmdEngine &engine = *FCmdEngine;
    if (caption == u"TMG")
        engine.FTiming = !engine.FTiming;
    else if (caption == u"ECH")
        engine.FEcho = !engine.FEcho;
    else if (caption == u"FDB")
        engine.FFeedBack = engine.FFeedBack == -1 ? 2 : -1;
    else if (caption == u"HDG")
        engine.FHeading = !engine.FHeading;
    else if (caption == u"APR")
        engine.FAutoPrint = !engine.FAutoPrint;
    else if (caption == u"TRM")
        engine.setTermOut(!engine.termOut());
    else if (caption == u"VER")
        engine.FVerify = !engine.FVerify;
    // Repaints just the label clicked, and does so for FDB and APR too. With FFeedBack at 6 the
    // first double click sets -1 and the label stays grey; the second sets 2 and it turns black.
    for (int i = 0; i < m_indicators.size(); ++i)
        if (m_indicators[i]->text() == caption)
            paintIndicator(i);
}

void TFrmCommandWindow::settingsChanged()
{
    // Queued, so that a SET executed on the worker repaints the labels on the GUI thread. The
    // engine's values are read when the call is delivered, not when it is posted.
    QMetaObject::invokeMethod(this, [this] { updateIndicators(true); }, Qt::QueuedConnection);
}

// --- The console --------------------------------------------------------------------------------

void TFrmCommandWindow::afterScreenWrite()
{
    // Lines are counted from 0. The old highlight is removed first, because the last line moves
    // with each write, and it is set again only when no run is printing.
    const int last = SMCmd->lines() - 1;
    SMCmd->markerDeleteAll(kLastLineMarker);
    if (!isRunning())
        SMCmd->markerAdd(last, kLastLineMarker);
    // Moving the cursor here is not a user action, so the editor's signals are held back until the
    // method returns.
    const QSignalBlocker quiet(SMCmd);
    SMCmd->setCursorPosition(last, SMCmd->text(last).size());
    // A wide result line must not leave the prompt scrolled out of sight.
    SMCmd->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
    SMCmd->ensureCursorVisible();
}

// Searches upwards for the nearest line starting with the prompt; that line and those below it
// form the pending command. Returns -1 when the console holds no prompt, which callers must check
// before using it as a line.
int TFrmCommandWindow::pendingCommandLine() const
{
    for (int line = SMCmd->lines() - 1; line >= 0; --line)
        if (SMCmd->text(line).startsWith(kPrompt))
            return line;
    return -1;
}

// Joins the pending command's lines with CRLF after dropping five characters from each, so "SQL>
// select 1" gives "select 1". Continuation lines are cut the same way, which works only while
// their number takes up the width of the prompt. With no prompt the result is empty and
// LineCommandStart is -1.
QString TFrmCommandWindow::GetLastCommand(int &LineCommandStart) const
{
    LineCommandStart = pendingCommandLine();
    if (LineCommandStart < 0)
        return {};
    QStringList lines;
    for (int line = LineCommandStart; line < SMCmd->lines(); ++line) {
        QString text = SMCmd->text(line);
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        lines.append(text.mid(kPromptLength));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Removes the prompt along with the command, from the start of its line to the end of the text.
// The caller has to write a new prompt or line afterwards.
void TFrmCommandWindow::DeleteToCurrentSQLCursor()
{
    const int start = pendingCommandLine();
    if (start < 0)
        return;
    const long from = SMCmd->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, start);
    const long to = SMCmd->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    SMCmd->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
    SMCmd->removeSelectedText();
}

void TFrmCommandWindow::PressEnter()
{
    if (isRunning())
        return;
    const int last = SMCmd->lines() - 1;
    int line = 0, index = 0;
    SMCmd->getCursorPosition(&line, &index);
    // Enter acts on the whole command wherever the cursor stands, so the cursor first goes to the
    // end, where new text is appended.
    if (line != last)
        SMCmd->setCursorPosition(last, SMCmd->text(last).size());
    int start = -1;
    const QString command = GetLastCommand(start).trimmed();
    const auto newPrompt = [this] {
        SMCmd->append(u'\n' + kPrompt);
        afterScreenWrite();
    };
    if (command.isEmpty() || command == u";") {
        newPrompt();
        return;
    }
    const QString &terminator = FCmdEngine->FBlockTerminator;
    // A terminator alone on the last line drops the command without running it. With ".", the
    // lines "select 1" and "." lead to a new prompt, while the single line "select 1." does not
    // match and goes on to the checks below.
    if (!terminator.isEmpty() && command.endsWith(terminator)) {
        const QString lastLine = command.section(QStringLiteral("\r\n"), -1).trimmed();
        if (command == terminator || lastLine == terminator) {
            newPrompt();
            return;
        }
    }
    QString word;
    // command.back() needs a non-empty string, which the empty check above guarantees.
    if (CanExecStatement(command.back(), command) || IsSQLPLusCommand(command, word)) {
        const QList<CmdScriptCommand> commands = SplitCmdScript(command);
        if (commands.isEmpty())
            return;
        // A password typed with CONNECT leaves the screen.
        const QString masked = MaskConnectPassword(command);
        if (masked != command) {
            DeleteToCurrentSQLCursor();
            SMCmd->append(kPrompt + masked);
        }
        // Takes the text that was split before masking, so the engine still receives the password
        // that was typed. Only the first command of the split is run.
        RumCmdMain(commands.constFirst().text, true);
        return;
    }
    SMCmd->append(u'\n' + GetLineNumberAsString(SMCmd->lines() - start + 1));
    afterScreenWrite();
}

void TFrmCommandWindow::PasteFromClipboardToCmd()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || isRunning())
        return;
    // The pending command first, as Enter takes it: a complete one runs, an incomplete one gets its next
    // line. The pasted lines are a script of their own, run once that run has ended: never two at once.
    SMCmd->selectAll(false);
    // This may start a run, so isRunning() is asked again below. If it did, the pasted text waits
    // in m_scriptAfterRun and OnTerminateCmdExecThread starts it.
    PressEnter();
    if (isRunning())
        m_scriptAfterRun = text;
    else
        RumCmdMain(text, false);
}

// Returns true to swallow the key and false to let the editor handle it, possibly after the cursor
// has been moved.
bool TFrmCommandWindow::consoleKey(QKeyEvent &event)
{
    if (isRunning() || m_waitingForSession)
        return true; // the console takes no input while a run prints to it or before it has a prompt
    if (event.matches(QKeySequence::Paste)) {
        // Only text with a line break is taken as a script. A single line falls through and is
        // pasted by the editor like typed text.
        const QString text = QApplication::clipboard()->text();
        if (text.contains(u'\n') || text.contains(u'\r')) {
            PasteFromClipboardToCmd();
            return true;
        }
    }
    const int last = SMCmd->lines() - 1;
    int line = 0, index = 0;
    SMCmd->getCursorPosition(&line, &index);
    const int start = pendingCommandLine();
    const bool inCommand = start >= 0 && line >= start;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return true;
    case Qt::Key_Escape:
        // At the end of the last line Escape leaves the pending command and opens a new prompt;
        // anywhere else it only moves the cursor to the end of its line. On an empty prompt the
        // trimmed text is 4 characters and the cursor stands at 5, so a new prompt appears.
        if (index >= SMCmd->text(line).trimmed().size() && line == last) {
            SMCmd->append(u'\n' + kPrompt);
            afterScreenWrite();
        } else {
            SMCmd->setCursorPosition(line, SMCmd->text(line).size());
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        // At column 5 or less these keys would step into or erase the prompt or line number, so
        // they are swallowed. With a selection they pass through.
        return inCommand && index <= kPromptLength && !SMCmd->hasSelectedText();
    case Qt::Key_Delete:
        // Delete removes the character after the cursor, so unlike Backspace it is allowed at
        // column 5, the first character of the command.
        return inCommand && index < kPromptLength;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Above the last line the arrows move the cursor as usual; on it they walk through the
        // history.
        if (line != last)
            return false;
        {
            QString entry = FCmdEngine->history().GetCommandFromBuffer(event.key() == Qt::Key_Down);
            entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            DeleteToCurrentSQLCursor();
            QString text = SMCmd->text();
            // Adds a line break only when the text left above does not end with one, so browsing
            // the history leaves no blank lines behind.
            SMCmd->append((text.isEmpty() || text.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + entry);
            afterScreenWrite();
        }
        return true;
    default:
        break;
    }
    // Typing goes to the command at the prompt, never into the output above it.
    if (!event.text().isEmpty() && event.text().at(0).isPrint() && !(event.modifiers() & Qt::ControlModifier)) {
        // Only the cursor is moved here. The key is still passed on, and the editor then inserts
        // the character at the new position.
        if (!inCommand || index < kPromptLength)
            SMCmd->setCursorPosition(last, SMCmd->text(last).size());
    }
    return false;
}

void TFrmCommandWindow::keyPressEvent(QKeyEvent *event)
{
    // Only plain F5 is taken; with a modifier it goes to the base like other keys.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        explainCommand();
        return;
    }
    TFrmMDIChildWithScript::keyPressEvent(event);
}

void TFrmCommandWindow::explainCommand()
{
    ExplainPlanServices &explain = ExplainPlans::get();
    if (PCCmdWnd->currentIndex() == 1) {
        explain.NewExplainPlanWndFromSynMemo(*SMSQLWin, QString());
        return;
    }
    int start = -1;
    // A selection wins over the pending command, so a statement in earlier output can be explained
    // too.
    const QString text = SMCmd->hasSelectedText() ? SMCmd->selectedText() : GetLastCommand(start).trimmed();
    explain.NewExplainPlanWndFromStr(text, QString());
}

bool TFrmCommandWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SMCmd && event->type() == QEvent::KeyPress)
        return consoleKey(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The labels share this filter, so the watched object must be one of the strip's own
        // before its caption is used.
        if (auto *label = qobject_cast<QLabel *>(watched); label && m_indicators.contains(label)) {
            toggleIndicator(label->text());
            return true;
        }
    }
    return TFrmMDIChildWithScript::eventFilter(watched, event);
}

// --- Runs ---------------------------------------------------------------------------------------

bool TFrmCommandWindow::RumCmdMain(const QString &script, bool manualEnterRun)
{
    // One run at a time: the engine and the window session serve one run.
    if (isRunning())
        return false;
    // Another window's run holds the shared session: the command is answered at once.
    if (SessionRuns::instance().isRunning(OraSession1)) {
        // The refused command does not reach the engine's run, which would have printed the next
        // prompt, so the prompt is written here.
        FCmdEngine->output().DrawAndPrintError(SessionRuns::instance().busyText(OraSession1));
        m_screen->flush();
        SMCmd->append(u'\n' + kPrompt);
        afterScreenWrite();
        return false;
    }
    SetCanExecute(false);
    SetCanBreak(true);
    SetStatusBarStatus(QStringLiteral("Executing..."));
    SMCmd->markerDeleteAll(kLastLineMarker);
    startExecutionClock();
    // Creating the thread object already marks the session as busy under this window's title,
    // before start() is called.
    FCmdExecThread = std::make_unique<TCmdExecThread>(*FCmdEngine, script, manualEnterRun, OraSession1, windowTitle());
    // A late notice of a run that waitForRun completed already must not end the next run.
    connect(
        FCmdExecThread.get(), &QThread::finished, this,
        [this, run = ++m_runNumber] {
            // Each run captures its own number. If the notice of run 4 arrives when run 5 has
            // started, 4 differs from 5 and it is ignored.
            if (run == m_runNumber)
                OnTerminateCmdExecThread();
        },
        Qt::QueuedConnection);
    FCmdExecThread->start();
    return true;
}

// Reached from the queued finished notice and from waitForRun. Whichever comes second finds no
// thread object and returns.
void TFrmCommandWindow::OnTerminateCmdExecThread()
{
    if (!FCmdExecThread)
        return;
    // The finished signal is sent from the thread while it is still winding down, and a QThread
    // must not be destroyed before it has really stopped.
    FCmdExecThread->wait();
    FCmdExecThread.reset();
    stopExecutionClock();
    m_screen->flush();
    afterScreenWrite();
    SetStatusBarStatus(QString());
    CheckAndUpdateCommitRollback();
    SetCanExecute(true);
    SetCanBreak(false);
    updateIndicators(true);
    // Taken out and cleared in one step, so a pasted script starts at most once. If the run asked
    // to close the window, the script is dropped.
    const QString script = std::exchange(m_scriptAfterRun, QString());
    if (FCmdEngine->FCloseWindow) {
        // The close was requested by the run itself, so the close check and the save mark are
        // removed before the window is closed.
        RemoveCloseCheck();
        SetNeedSave(false);
        if (QWidget *frame = parentWidget())
            frame->close();
        else
            close();
    } else if (!script.isEmpty()) {
        // From the event loop: the run's end is still being delivered here.
        QMetaObject::invokeMethod(this, [this, script] { RumCmdMain(script, false); }, Qt::QueuedConnection);
    }
}

// Waits in a local event loop and not in QThread::wait(), because the worker may be inside
// onGuiThread, blocked until this thread handles its call. A plain wait would then leave both
// threads waiting for each other.
void TFrmCommandWindow::waitForRun()
{
    if (!FCmdExecThread)
        return;
    QEventLoop loop;
    // Connected before isRunning() is tested and queued: if the thread ends between the test and
    // exec(), the quit is still delivered once the loop runs.
    connect(FCmdExecThread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (FCmdExecThread->isRunning())
        loop.exec();
    OnTerminateCmdExecThread();
}

void TFrmCommandWindow::CheckAndUpdateCommitRollback()
{
    bool open = false;
    try {
        open = OraSession1->isConnected() && GetLocalTransactionNeedCommit();
    } catch (const std::exception &) {
        // A session that cannot be asked is shown as having nothing to commit.
        open = false;
    }
    SetCanCommitRollback(open);
}

void TFrmCommandWindow::ExecuteSQL()
{
    if (isRunning())
        return;
    StartExecution();
    // The base switched Execute off for a run; the run itself decides from here on.
    SetCanExecute(true);
    SetCanBreak(false);
    int start = -1;
    QString pending = GetLastCommand(start);
    while (!pending.isEmpty() && pending.back().isSpace())
        pending.chop(1);
    if (PCCmdWnd->currentIndex() == 0 && !pending.trimmed().isEmpty()) {
        QString word;
        // A command without an ending gets a numbered line holding "/", which makes PressEnter see
        // it as complete.
        if (!pending.endsWith(u'/') && !pending.endsWith(u';') && !IsSQLPLusCommand(pending, word)) {
            // The number of the line about to be added: a one-line command has no CRLF and gives
            // 2, a two-line command gives 3.
            const int lines = int(pending.count(QStringLiteral("\r\n"))) + 2;
            SMCmd->append(u'\n' + GetLineNumberAsString(lines) + u'/');
        }
        PressEnter();
        return;
    }
    // Nothing at the prompt and nothing in the Editor: Enter then just gives a new prompt. If the
    // Editor has text, it is run below even though the console page is in front.
    if (PCCmdWnd->currentIndex() == 0 && SMSQLWin->text().trimmed().isEmpty()) {
        PressEnter();
        return;
    }
    // The console is brought to the front first, since the run prints there.
    PCCmdWnd->setCurrentIndex(0);
    runEditorText();
}

void TFrmCommandWindow::runEditorText()
{
    if (Preferences().boolean(QStringLiteral("CBBackupSaveOnExecute")))
        SessionRestore::get().SaveBackupWindowsForRestore(false);
    // Selected text is run alone; without a selection the whole page is the script.
    const QString text = SMSQLWin->hasSelectedText() ? SMSQLWin->selectedText() : SMSQLWin->text();
    RumCmdMain(text, false);
}

void TFrmCommandWindow::BreakSQL()
{
    TFrmMDIChildWithScript::BreakSQL();
    SetStatusBarStatus(QStringLiteral("Script cancelling in process..."));
    FCmdEngine->BreakExec();
    // Returns only when the run is over. Its end clears the status text, so "Script cancelled" has
    // to be set after this call.
    waitForRun();
    CheckAndUpdateCommitRollback();
    SetCanExecute(true);
    SetCanBreak(false);
    SetStatusBarStatus(QStringLiteral("Script cancelled"));
}

void TFrmCommandWindow::closeEvent(QCloseEvent *event)
{
    // A run asks its question in the base; a window closing without its checks (the program
    // closing) ends its run first.
    TFrmMDIChildWithScript::closeEvent(event);
    // The close was refused, so the run and the spool carry on.
    if (!event->isAccepted())
        return;
    if (isRunning()) {
        FCmdEngine->BreakExec();
        waitForRun();
    }
    // Done after the run has ended, as the run's output also goes to the spool.
    FCmdEngine->SpoolStop();
    m_screen->flush();
}

// --- CmdHost ------------------------------------------------------------------------------------

template<class Function>
auto TFrmCommandWindow::onGuiThread(Function function)
{
    using Result = std::invoke_result_t<Function>;
    // A blocking queued call to the caller's own thread would never return, so the function is
    // called directly there.
    if (QThread::currentThread() == thread())
        return function();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            this,
            [&] {
                try {
                    function();
                } catch (...) {
                    // An exception must not leave through Qt's event delivery. It is stored here
                    // and thrown again in the calling thread, where the engine sees it as if the
                    // function had failed there.
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        // The result type needs a default constructor. Capturing locals by reference works because
        // the caller stays blocked until the lambda has finished.
        Result result{};
        QMetaObject::invokeMethod(
            this,
            [&] {
                try {
                    result = function();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }
}

ResolvedObject TFrmCommandWindow::resolveObject(const QString &name)
{
    return onGuiThread([&] {
        // Names are resolved on the main session, which reads nothing behind another window's run:
        // an object not found then may well exist, and the command says why it cannot tell.
        const OracleSession &resolving = DM->OraSessionMain;
        const auto refuseWhenBusy = [&resolving] {
            if (SessionRuns::instance().isRunning(&resolving))
                throw SessionBusyError(SessionRuns::instance().busyText(&resolving));
        };
        // Checked before the lookup and again when nothing was found, since another run may have
        // taken the main session in between. An object that was found is returned without the
        // second check.
        refuseWhenBusy();
        const ResolvedObject object = CodeAssist::get().GetObjectTypeFromInputWord(name, name, 1, false, nullptr);
        if (object.type == wjUnknown)
            refuseWhenBusy();
        return object;
    });
}

bool TFrmCommandWindow::editText(QString &text)
{
    return onGuiThread([&] { return CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()); });
}

bool TFrmCommandWindow::openObject(const QString &verb, const ResolvedObject &object)
{
    return onGuiThread([&] {
        // "query" shows the object's data. Other verbs open the object editor, and only "view"
        // passes true as the last argument.
        if (verb == u"query")
            return ObjectOps::get().QueryObject(object.type, object.owner, object.name, false, object.procFunc,
                                                object.dbLink);
        return ObjectOps::get().GlobOpenObjectEditor(object.type, object.owner, object.name, object.procFunc,
                                                     object.dbLink, verb == u"view");
    });
}

void TFrmCommandWindow::connectSession(const ConnectParams &params)
{
    onGuiThread([&] {
        // A shared session is the program's own logon; only a window's own session may change user.
        if (sessionMode() != TSessionMode::Multi)
            throw Error(QStringLiteral("CONNECT needs a session of the window's own (session mode Multi)"));
        // The old connection is closed before the new one is tried, so if connect() throws, the
        // window is left without a connection and with the new parameters set.
        OraSession1->disconnect();
        OraSession1->setConnectParams(params);
        OraSession1->connect();
    });
}

void TFrmCommandWindow::disconnectSession()
{
    onGuiThread([&] {
        if (sessionMode() != TSessionMode::Multi)
            throw Error(QStringLiteral("DISCONNECT needs a session of the window's own (session mode Multi)"));
        OraSession1->disconnect();
    });
}
