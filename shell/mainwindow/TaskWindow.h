#pragma once

#include "core/messages/Messages.h"
#include "shell/windowlist/ListedWindow.h"

class QWidget;
class QsciScintilla;

// What the main window asks of a task window (an MDI child), on top of what the window list asks
// (Execute, Break, the window session). The main window forwards its session commands to the active
// task window and enables its actions from the state the window reports. A task window calls
// TFrmMain::ChildStateChanged whenever one of the states below changes.
class TaskWindow : public ListedWindow
{
public:
    // The widget inside the MDI sub-window.
    virtual QWidget *taskWidget() = 0;

    // Session commands forwarded by the main window, besides ExecuteSQL and BreakSQL.
    virtual void ExecuteNonStop() { ExecuteSQL(); }
    virtual void ExecuteCurrentSQL() { ExecuteSQL(); }
    virtual void PrintPage() {}

    virtual bool CanExecute() const = 0;
    virtual bool CanBreak() const = 0;
    // Execute Non-Stop and Execute Current SQL: only SQL windows that may execute.
    virtual bool CanExecuteNonStopCurSQL() const { return false; }
    // The window session has work to commit or roll back.
    virtual bool CanCommitRollback() const = 0;
    virtual void SetCanCommitRollback(bool value) = 0;

    // Script windows (a window with a text editor).
    virtual bool IsScriptWindow() const { return false; }
    virtual bool NeedSave() const { return false; }
    virtual QsciScintilla *GetActiveSynMemo() const { return nullptr; }
    virtual void AddComment() {}
    virtual void DelComment() {}
    // The "Code Assistant" command: the completion list for the active editor.
    virtual void GetAutoCompleteList() {}
    // Whether comment and uncomment of the selection apply to the window.
    virtual bool CanAddDelComments() const { return false; }
    // Asks to save the text when it was modified; false when the user cancelled.
    virtual bool CheckForSave() { return true; }

    // The window's own questions on closing (break a run, save the text); the main window's close
    // policy asks its own question first and then switches them off, and gives them back when the
    // program does not end after all. The question about an open transaction is never switched off.
    virtual bool HasOwnCloseCheck() const = 0;
    virtual void RemoveCloseCheck() = 0;
    virtual void RestoreCloseCheck() = 0;
};

// The question before a running script is broken off for a close; true on Yes.
inline bool AskTerminateExecution()
{
    return UserQ(QStringLiteral("Script is still executing.\r\nDo you want terminate execution?"));
}
