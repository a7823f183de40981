#include "shell/mainwindow/ClosePolicy.h"

#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "shell/mainwindow/TaskWindow.h"

ClosePolicyKind closePolicyFromPreferences(const SettingsStore &settings)
{
    if (settings.boolean(QStringLiteral("RBShowSaveDialogForEveryScriptWindow")))
        return ClosePolicyKind::ShowSaveDialogForEveryScriptWindow;
    if (settings.boolean(QStringLiteral("RBCloseTheApplicationImmediatelyWithoutAnySaving")))
        return ClosePolicyKind::CloseImmediatelyWithoutAnySaving;
    if (settings.boolean(QStringLiteral("RBSaveSessionWithoutSaveDialog")))
        return ClosePolicyKind::SaveSessionWithoutSaveDialog;
    return ClosePolicyKind::ShowDecisionDialog;
}

ClosePolicy::ClosePolicy(ClosePolicyKind kind, bool saveWindowScripts, Ui ui)
    : m_kind(kind)
    , m_saveWindowScripts(saveWindowScripts)
    , m_ui(std::move(ui))
{
}

CloseDecision ClosePolicy::decide(const QList<TaskWindow *> &windows) const
{
    constexpr CloseDecision deleteRestoreFile{false, false};
    constexpr CloseDecision keepSession{true, true};
    switch (m_kind) {
    case ClosePolicyKind::ShowSaveDialogForEveryScriptWindow:
        saveEveryScript(windows);
        checkExecutingWindows(windows);
        return deleteRestoreFile;
    case ClosePolicyKind::CloseImmediatelyWithoutAnySaving:
        checkExecutingWindows(windows);
        return deleteRestoreFile;
    case ClosePolicyKind::SaveSessionWithoutSaveDialog:
        checkExecutingWindows(windows);
        return keepSession;
    case ClosePolicyKind::ShowDecisionDialog:
        break;
    }
    switch (m_ui.askDecision()) {
    case TFrmCloseApplicationDialog::CloseWithSaveSession:
        checkExecutingWindows(windows);
        return keepSession;
    case TFrmCloseApplicationDialog::SaveScripts:
        // The windows keep their own close checks; they ask them when the main window closes.
        saveEveryScript(windows);
        return deleteRestoreFile;
    case TFrmCloseApplicationDialog::CloseImmediately:
        checkExecutingWindows(windows);
        return deleteRestoreFile;
    default:
        throw SilentAbort();
    }
}

void ClosePolicy::saveEveryScript(const QList<TaskWindow *> &windows) const
{
    for (TaskWindow *window : windows) {
        if (!window->IsScriptWindow())
            continue;
        m_ui.bringForward(*window);
        if (!window->CheckForSave())
            throw SilentAbort();
    }
}

void ClosePolicy::checkExecutingWindows(const QList<TaskWindow *> &windows) const
{
    for (TaskWindow *window : windows) {
        if (!window->HasOwnCloseCheck() || !window->CanBreak())
            continue;
        m_ui.bringForward(*window);
        if (!AskTerminateExecution())
            throw SilentAbort();
        window->BreakSQL();
    }
    for (TaskWindow *window : windows)
        window->RemoveCloseCheck();
    if (m_saveWindowScripts) {
        for (TaskWindow *window : windows) {
            if (window->IsScriptWindow())
                m_ui.saveScriptOnCloseWindow(*window);
        }
    }
}
