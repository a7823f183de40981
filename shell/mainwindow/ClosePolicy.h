#pragma once

#include <QList>
#include <functional>

class SettingsStore;
class TaskWindow;

// What closing the application does, as chosen in the preferences.
enum class ClosePolicyKind {
    ShowSaveDialogForEveryScriptWindow,
    CloseImmediatelyWithoutAnySaving,
    SaveSessionWithoutSaveDialog,
    ShowDecisionDialog,
};

ClosePolicyKind closePolicyFromPreferences(const SettingsStore &settings);

// The outcome of a policy that decided to close.
struct CloseDecision
{
    bool keepRestoreFile = false;
    bool writeBackupForClose = false;
};

// Decides whether the application closes. Declining anywhere (Cancel in the decision dialog or in a
// window's save question, No to terminating a run) raises SilentAbort, which cancels the closing.
class ClosePolicy
{
public:
    struct Ui
    {
        std::function<int()> askDecision;                // a TFrmCloseApplicationDialog result
        std::function<void(TaskWindow &)> bringForward;  // before a window's question
        std::function<void(TaskWindow &)> saveScriptOnCloseWindow;
    };

    ClosePolicy(ClosePolicyKind kind, bool saveWindowScripts, Ui ui);

    // The task windows in window order.
    CloseDecision decide(const QList<TaskWindow *> &windows) const;

private:
    void saveEveryScript(const QList<TaskWindow *> &windows) const;
    void checkExecutingWindows(const QList<TaskWindow *> &windows) const;

    ClosePolicyKind m_kind;
    bool m_saveWindowScripts;
    Ui m_ui;
};
