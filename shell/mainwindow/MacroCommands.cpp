#include "shell/mainwindow/MacroCommands.h"

#include "core/preferences/ToolbarSet.h"
#include "platform/editor/EditorMacroRecorder.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmPlayMacroMany.h"

#include <QAction>
#include <QTimer>

namespace {

const QString kPlay = QStringLiteral("MacroPlayAction");
const QString kPlayMany = QStringLiteral("MacroPlayManyAction");

} // namespace

MacroCommands::MacroCommands(MainActions &actions, RecorderSource recorder,
                             std::function<QsciScintilla *()> activeEditor, QWidget &mainWindow)
    : QObject(&mainWindow)
    , m_actions(actions)
    , m_recorder(std::move(recorder))
    , m_activeEditor(std::move(activeEditor))
    , m_mainWindow(mainWindow)
    , m_record(actions.action(QStringLiteral("MacroRecordAction")))
    , TimerRec(new QTimer(this))
{
    TimerRec->setInterval(700);
    connect(TimerRec, &QTimer::timeout, this, &MacroCommands::TimerRecTimer);
    m_record->setToolTip(QStringLiteral("Start recording"));
    actions.action(kPlay)->setIcon(ToolbarSet::image(QStringLiteral("ToolBarMacroPlay")));
    actions.action(kPlayMany)->setIcon(ToolbarSet::image(QStringLiteral("ToolBarMacroPlayMany")));
    actions.action(kPlayMany)->setToolTip(QStringLiteral("Run a Macro Multiple Times"));
    actions.setHandler(m_record->objectName(), [this] { tbMacrosRecClick(); });
    actions.setHandler(kPlay, [this] { tbMacrosPlayClick(); });
    actions.setHandler(kPlayMany, [this] { tbMacrosPlayManyClick(); });
    actions.enable(kPlay, false);
    actions.enable(kPlayMany, false);
}

void MacroCommands::tbMacrosRecClick()
{
    EditorMacroRecorder *recorder = m_recorder();
    QsciScintilla *editor = m_activeEditor();
    if (!editor || !recorder) {
        m_record->setChecked(recorder && recorder->isRecording());
        return;
    }
    if (m_record->isChecked()) {
        recorder->startRecording(*editor);
        m_blinkDim = false;
        showRecordImage("ToolBarMacroRecording");
        m_record->setToolTip(QStringLiteral("Stop recording"));
        TimerRec->start();
        return;
    }
    recorder->stopRecording();
    TimerRec->stop();
    m_record->setToolTip(QStringLiteral("Start recording"));
    showRecordImage("ToolBarMacro");
    m_actions.enable(kPlay, true);
    m_actions.enable(kPlayMany, true);
}

void MacroCommands::tbMacrosPlayClick()
{
    EditorMacroRecorder *recorder = m_recorder();
    if (QsciScintilla *editor = m_activeEditor(); editor && recorder && recorder->hasMacro())
        recorder->play(*editor);
}

void MacroCommands::tbMacrosPlayManyClick()
{
    if (!FrmPlayMacroMany)
        FrmPlayMacroMany = new TFrmPlayMacroMany(m_recorder, m_activeEditor, &m_mainWindow);
    FrmPlayMacroMany->move(m_mainWindow.geometry().center() - FrmPlayMacroMany->rect().center());
    FrmPlayMacroMany->show();
    FrmPlayMacroMany->raise();
    FrmPlayMacroMany->activateWindow();
}

void MacroCommands::TimerRecTimer()
{
    m_blinkDim = !m_blinkDim;
    showRecordImage(m_blinkDim ? "ToolBarMacroRecordingDim" : "ToolBarMacroRecording");
}

void MacroCommands::showRecordImage(const char *toolbarName)
{
    m_record->setIcon(ToolbarSet::image(QString::fromLatin1(toolbarName)));
}
