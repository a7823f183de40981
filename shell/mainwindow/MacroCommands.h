#pragma once

#include <QObject>
#include <functional>

class EditorMacroRecorder;
class MainActions;
class QAction;
class QTimer;
class QWidget;
class QsciScintilla;
class TFrmPlayMacroMany;

// The macro toolbar's commands on the active editor: the record toggle with its blinking image,
// Playback, and "Run a Macro Multiple Times". Playing stays disabled until a recording has ended.
class MacroCommands : public QObject
{
    Q_OBJECT

public:
    // The recorder is looked up at each command: the preferences module that owns it is made after
    // the main window.
    using RecorderSource = std::function<EditorMacroRecorder *()>;

    MacroCommands(MainActions &actions, RecorderSource recorder, std::function<QsciScintilla *()> activeEditor,
                  QWidget &mainWindow);

    // The record button has already changed its state.
    void tbMacrosRecClick();
    void tbMacrosPlayClick();
    void tbMacrosPlayManyClick();
    void TimerRecTimer();

    TFrmPlayMacroMany *playManyWindow() const { return FrmPlayMacroMany; }

private:
    void showRecordImage(const char *toolbarName);

    MainActions &m_actions;
    RecorderSource m_recorder;
    std::function<QsciScintilla *()> m_activeEditor;
    QWidget &m_mainWindow;
    QAction *m_record;
    QTimer *TimerRec;
    bool m_blinkDim = false;
    TFrmPlayMacroMany *FrmPlayMacroMany = nullptr; // made on first use, a child of the main window
};
