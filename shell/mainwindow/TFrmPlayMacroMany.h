#pragma once

#include <QWidget>
#include <functional>

class EditorMacroRecorder;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QsciScintilla;

// "Run a Macro Multiple Times": plays the recorded macro in the active editor a given number of
// times or line by line to the end of the text. A tool window kept for the whole run once made.
class TFrmPlayMacroMany : public QWidget
{
    Q_OBJECT

public:
    TFrmPlayMacroMany(std::function<EditorMacroRecorder *()> recorder, std::function<QsciScintilla *()> activeEditor,
                      QWidget *owner);

    void bRunClick();

    QRadioButton *RBTimes;
    QLineEdit *ETimes;
    QRadioButton *RBEndFile;
    QPushButton *bRun;
    QPushButton *bClose;
    QLabel *LUpdateState;

private:
    std::function<EditorMacroRecorder *()> m_recorder;
    std::function<QsciScintilla *()> m_activeEditor;
};
