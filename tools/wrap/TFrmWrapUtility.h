#pragma once

#include "platform/oracle/script/OracleScript.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

class QAction;
class QLabel;
class QSplitter;
class QStatusBar;
class QToolBar;

// "Wrap Utility": PL/SQL source on the left is wrapped by the wrap program into the right side, and
// either side can be run as a script on the main session. The window connects no session of its own.
class TFrmWrapUtility : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    TFrmWrapUtility();

    // Runs the side that has the focus; neither: "Please set focus to script for execute".
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    bool showsSessionNumber() const override { return false; }
    void SetStatusBarStatus(const QString &msg) override;
    // The editor that has the focus when it is one of the two, else none.
    QsciScintilla *GetActiveSynMemo() const override;
    SyntaxEditor *activeEditor() const override;

    void tbWrapClick();
    void tbExecuteForInputTextClick();
    void tbExecuteForWrapTextClick();

    QString statusText() const;
    QString caretText() const;

    QWidget *PanelOriginal;
    QWidget *PanelWrap;
    SyntaxEditor *SynMemoOriginal;
    SyntaxEditor *SynMemoWrap;
    QStatusBar *StatusBarSQLWindow;
    QAction *tbClearAll;
    QAction *tbWrap;
    QAction *tbExecuteForInputText;
    QAction *tbExecuteForWrapText;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One side's panel: its header, its tool bar with the editor's own commands, and the editor.
    QWidget *createSide(SyntaxEditor &editor, const QString &header, const QString &suffix, QToolBar *&toolbar);
    // The input side's further commands (clear all, clipboard, execute, wrap); the wrapped side's.
    void addInputTools(QToolBar &toolbar);
    void addWrappedTools(QToolBar &toolbar);
    void executeText(SyntaxEditor &editor, const QString &what);
    // Break off and Execute on again, however a run ended.
    void endRun();
    void followCaret(SyntaxEditor &editor);
    // A drag from the object browser onto the input: only program units, whose DDL replaces the text.
    bool browserDragOnInput(QEvent &event);
    void keepSidesEqual();

    QSplitter *m_splitter;
    QLabel *m_caretPanel;
    QLabel *m_statusPanel;
    OracleScript OraScriptMDIChild;
};
