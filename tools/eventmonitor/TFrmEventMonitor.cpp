/*
 * Runs the Start/Stop cycle of a window that prints alerts or pipe messages as they arrive. A
 * click leads to start() or stopWatching(), chosen by bExecuting. start() locks the inputs, then
 * goes to startWaiting() at once on the window's session, or first has a worker log on a private
 * one and goes on from the completion handler. The alerter's signals come back through queued
 * connections to eventArrived() and failStart(). A failure ends in stopWatching(), which releases
 * the private session and unlocks the inputs for the next start.
 */
#include "tools/eventmonitor/TFrmEventMonitor.h"

#include "core/messages/Messages.h"
#include "core/preferences/DateTimeMask.h"
#include "core/preferences/DisplayFormats.h"
#include "core/preferences/EditorPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/AsyncTask.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/dialogs/ChosenTextFile.h"
#include "shell/mdichild/EditorContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionNames = 25;
const QColor kOutputColour(0, 0, 128); // navy

} // namespace

TFrmEventMonitor::TFrmEventMonitor()
    : TFrmMDIChildWithScript(QStringLiteral("Event Monitor"), cftInSecondThread)
    , CBEventType(new QComboBox(this))
    , CBEventNames(new QComboBox(this))
    , bStartStop(new QPushButton(QStringLiteral("Start"), this))
    , tbSave(new QToolButton(this))
    , tbCopy(new QToolButton(this))
    , tbClear(new QToolButton(this))
    , SMOutput(new SyntaxEditor(this))
{
    setObjectName(QStringLiteral("FrmEventMonitor"));
    CBEventType->addItems({QStringLiteral("Alert"), QStringLiteral("Pipe")});
    CBEventNames->setEditable(true);
    CBEventNames->setMinimumWidth(260);

    const auto tool = [this](QToolButton *button, const QString &caption, const QString &hint, auto handler) {
        button->setText(caption);
        button->setToolTip(hint);
        connect(button, &QToolButton::clicked, this, handler);
    };
    // Save and Copy take the whole output text, whatever part of it is selected.
    tool(tbSave, QStringLiteral("Save"), QStringLiteral("Save output to file..."),
         [this] { WriteChosenTextFile(SMOutput->text(), this); });
    tool(tbCopy, QStringLiteral("Copy"), QStringLiteral("Copy output to clipboard"),
         [this] { QApplication::clipboard()->setText(SMOutput->text()); });
    tool(tbClear, QStringLiteral("Clear"), QStringLiteral("Clear output"), [this] { SMOutput->setText(QString()); });

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Event type"), this));
    controls->addWidget(CBEventType);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Event name(s)"), this));
    controls->addWidget(CBEventNames, 1);
    controls->addWidget(bStartStop);
    controls->addStretch(1);
    for (QToolButton *button : {tbSave, tbCopy, tbClear})
        controls->addWidget(button);

    SMOutput->setObjectName(QStringLiteral("SMOutput"));
    SMOutput->setReadOnly(true);
    for (int margin = 0; margin < SMOutput->margins(); ++margin)
        SMOutput->setMarginWidth(margin, 0);
    SMOutput->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SMOutput, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PMForText().popup(*SMOutput, SMOutput->mapToGlobal(at), SMOutput->caretOffset());
    });
    InitSynMemoEventsMouseWheel(*SMOutput);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(controls);
    layout->addWidget(SMOutput, 1);

    connect(bStartStop, &QPushButton::clicked, this, &TFrmEventMonitor::bStartStopClick);
    // Queued, so the handlers run later from the event loop and not inside the alerter's own
    // signal: failStart() goes on to stop the alerter that reported the failure.
    connect(&OraAlerter1, &OracleAlerter::eventReceived, this, &TFrmEventMonitor::eventArrived, Qt::QueuedConnection);
    connect(&OraAlerter1, &OracleAlerter::failed, this, &TFrmEventMonitor::failStart, Qt::QueuedConnection);
    SetCanExecute(false);
}

TFrmEventMonitor::~TFrmEventMonitor()
{
    // The alerter was given a plain pointer to the session, so its waits end before that session
    // is disconnected or released.
    OraAlerter1.stop();
    // A logon still being made is broken off and left to its worker, which logs the session off: the
    // window does not wait for it.
    if (isConnecting())
        m_privateSession->breakExec();
    else if (m_privateSession)
        m_privateSession->disconnectAside();
}

void TFrmEventMonitor::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    LoadSynMemoPreferences(*SMOutput, Preferences());
    // Font and colour are set after the shared editor preferences, so these two win over what was
    // loaded there.
    SMOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SMOutput->setColor(kOutputColour);
}

bool TFrmEventMonitor::isConnecting() const
{
    // The pointer clears itself when the task is deleted, so a logon never made and one long ended
    // both give false.
    return m_connecting && m_connecting->isRunning();
}

OracleSession *TFrmEventMonitor::watchedSession() const
{
    // The caller gets a borrowed pointer. Outside multi-session mode it is null before the first
    // start and after stopWatching() has dropped the private session.
    return sessionMode() == TSessionMode::Multi ? windowSession() : m_privateSession.get();
}

void TFrmEventMonitor::bStartStopClick()
{
    if (bExecuting)
        stopWatching();
    else
        start();
}

void TFrmEventMonitor::start()
{
    const QString names = CBEventNames->currentText();
    // The caption takes at most the first 25 characters of the trimmed names. It is set ahead of
    // the checks, so a refused start changes it too.
    SetPanelCaptionAbsolute(QStringLiteral("Event Monitor - ") + names.trimmed().left(kCaptionNames));
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    // Trailing white space is stripped from a copy, just for this test: a text of blanks counts as
    // empty, while the alerter below gets the names as typed.
    if (QString(names).remove(QRegularExpression(QStringLiteral("\\s+$"))).isEmpty()) {
        ShowErrorMsg(QStringLiteral("Enter event name(s)."));
        CBEventNames->setFocus();
        return;
    }
    CBEventType->setEnabled(false);
    CBEventNames->setEnabled(false);
    bStartStop->setText(QStringLiteral("Stop"));
    // Set before there is a session to wait on, because the logon's completion handler reads it to
    // decide whether to go on to startWaiting().
    bExecuting = true;
    // Index 1 is "Pipe" by the order in which the constructor adds the items; reordering them
    // there would swap the meaning here.
    OraAlerter1.setEventType(CBEventType->currentIndex() == 1 ? OracleAlerter::EventType::Pipe : OracleAlerter::EventType::Alert);
    OraAlerter1.setEventNames(names);
    if (sessionMode() == TSessionMode::Multi) {
        // Has to come before startWaiting(), which hands the window's session to the alerter.
        waitForBackgroundConnect();
        startWaiting();
        return;
    }
    // A logon of its own, made off the GUI thread.
    m_privateSession = std::make_shared<OracleSession>();
    // Copied here on the GUI thread, so the worker touches just its own session and never the main
    // one.
    CopySessionParams(DM->OraSessionMain, *m_privateSession);
    // No click can stop or restart the watch while the logon runs; the completion handler enables
    // the button again.
    bStartStop->setEnabled(false);
    auto *task = new AsyncTask;
    m_connecting = task;
    const QPointer<TFrmEventMonitor> self(this);
    // The worker holds the session too: when the window has gone, the worker's is the last hold, and the
    // session logs off there as it goes.
    task->start([session = m_privateSession](AsyncTask &) { session->connect(); },
                        [this, task, self](const AsyncTask::Outcome &outcome) {
                            // Comes ahead of the check on self, and through a captured pointer
                            // instead of a member, so the task is deleted even when the window has
                            // gone.
                            task->deleteLater();
                            if (!self)
                                return;
                            bStartStop->setEnabled(true);
                            if (outcome.failed())
                                failStart(outcome.errorMessage);
                            else if (bExecuting)
                                startWaiting();
                        });
}

void TFrmEventMonitor::startWaiting()
{
    // Set anew at each start, since stopWatching() drops the private session and the next start
    // makes another object.
    OraAlerter1.setSession(watchedSession());
    try {
        OraAlerter1.start();
    } catch (const OracleError &error) {
        failStart(error.message());
        return;
    }
    appendOutput(QStringLiteral("Started...\n\n"));
}

void TFrmEventMonitor::failStart(const QString &message)
{
    // The message stays in the output after the dialog is closed. When the logon failed, the
    // alerter was not yet started in this run, so stopWatching() has no waits to end.
    appendOutput(QStringLiteral("\n") + message + QStringLiteral("\n\n"));
    ShowErrorMsg(message);
    stopWatching();
}

void TFrmEventMonitor::stopWatching()
{
    // Waits end before the session below is let go, as the alerter still points to it. The output
    // line is written just when something was really active.
    if (OraAlerter1.isActive()) {
        OraAlerter1.stop();
        appendOutput(QStringLiteral("Stoped\n\n"));
    }
    // During a logon the session stays with its worker, which is still using it.
    if (m_privateSession && !isConnecting()) {
        m_privateSession->disconnectAside();
        m_privateSession.reset();
    }
    CBEventType->setEnabled(true);
    CBEventNames->setEnabled(true);
    bStartStop->setText(QStringLiteral("Start"));
    bExecuting = false;
}

void TFrmEventMonitor::eventArrived(const QString &name, const QString &message)
{
    const DisplayFormats &formats = DisplayFormats::instance();
    const DateTimeMask when(formats.originalShortDateFormat() + u' ' + formats.originalLongTimeFormat());
    // The time is that of handling the event in this window, in the client's clock. The rule below
    // has one dash per heading character: "Event on JOB_DONE " has 18, so with a 19-character time
    // it is 37 dashes long.
    const QString heading = QStringLiteral("Event on ") + name + u' ' + when.format(QDateTime::currentDateTime());
    appendOutput(heading + u'\n' + QString(heading.size(), u'-') + u'\n' + message + QStringLiteral("\n\n"));
}

void TFrmEventMonitor::appendOutput(const QString &text)
{
    SMOutput->append(text);
    // Moving the caret to the end makes ensureCursorVisible() scroll to the newest text, even if
    // the user had scrolled up.
    SMOutput->setCaretOffset(int(SMOutput->text().size()));
    SMOutput->ensureCursorVisible();
}

TFrmEventMonitor *ShowEventMonitor()
{
    auto *window = new TFrmEventMonitor;
    window->ShowInMainWindow();
    return window;
}
