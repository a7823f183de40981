#pragma once

#include "shell/mainwindow/TaskWindow.h"
#include "shell/windowlist/ListedWindowState.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWidget>

// A task window whose states the test sets; it records what the main window asks of it.
class FakeTaskWindow : public QWidget, public TaskWindow
{
public:
    explicit FakeTaskWindow(QStringList &log, const QString &name)
        : m_log(log)
    {
        setObjectName(name);
        setWindowTitle(name);
    }

    QWidget *taskWidget() override { return this; }
    void ExecuteSQL() override { m_log << objectName() + QStringLiteral(" execute"); }
    void BreakSQL() override
    {
        m_log << objectName() + QStringLiteral(" break");
        canBreak = false;
    }
    bool CanExecute() const override { return canExecute; }
    bool CanBreak() const override { return canBreak; }
    bool CanExecuteNonStopCurSQL() const override { return sqlWindow && canExecute; }
    bool CanCommitRollback() const override { return canCommitRollback; }
    void SetCanCommitRollback(bool value) override { canCommitRollback = value; }
    OracleSession *windowSession() const override { return session; }
    ListedWindowState &listedState() override { return *state; }
    void SetPanelCaptionAbsolute(const QString &caption) override { setWindowTitle(caption); }
    bool IsScriptWindow() const override { return scriptWindow; }
    bool NeedSave() const override { return needSave; }
    bool CheckForSave() override
    {
        m_log << objectName() + QStringLiteral(" save");
        return saveAnswer;
    }
    bool HasOwnCloseCheck() const override { return ownCloseCheck; }
    void RemoveCloseCheck() override { ownCloseCheck = false; }
    void RestoreCloseCheck() override { ownCloseCheck = true; }

    bool canExecute = true;
    bool canBreak = false;
    bool canCommitRollback = false;
    bool sqlWindow = true;
    bool scriptWindow = true;
    bool needSave = false;
    bool saveAnswer = true;
    bool ownCloseCheck = true;
    bool declineClose = false;
    OracleSession *session = nullptr;
    ListedWindowState *state = new ListedWindowState(this);

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_log << objectName() + QStringLiteral(" close");
        // The window's own check: it refuses while it runs, or when told to.
        if (declineClose || (ownCloseCheck && canBreak))
            event->ignore();
        else
            event->accept();
    }

private:
    QStringList &m_log;
};
