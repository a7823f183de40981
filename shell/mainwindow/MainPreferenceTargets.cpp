#include "shell/mainwindow/MainPreferenceTargets.h"

#include "core/preferences/SynAnalyzerPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/MainToolbar.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mainwindow/TaskWindow.h"

void MainPreferenceTargets::LoadObjectBrowserPreferences()
{
    ObjectBrowserPanel::get().LoadPreferences();
}

void MainPreferenceTargets::LoadConnectionManagerPreferences()
{
    if (FrmConnections)
        FrmConnections->LoadPreferences();
}

void MainPreferenceTargets::LoadSynAnalyzerPreferences()
{
    if (DM)
        ::LoadSynAnalyzerPreferences(*DM->SyntAnalyzerPLSQL, Preferences());
}

void MainPreferenceTargets::UpdateMainSessionNLSOptions()
{
    if (OracleSession *main = MainSessions::get().OraSessionMain(); main && main->isConnected())
        UpdateSessionNLSOptions(*main);
}

QList<PreferenceWindow *> MainPreferenceTargets::OpenWindows()
{
    QList<PreferenceWindow *> windows;
    for (TaskWindow *window : m_main.taskWindows()) {
        if (auto *reader = dynamic_cast<PreferenceWindow *>(window->taskWidget()))
            windows.append(reader);
    }
    return windows;
}

void MainPreferenceTargets::SaveToolbarSelectedButtons()
{
    m_main.mainToolBar()->LoadToolbarButtonsPreferences();
}

void MainPreferenceTargets::LoadMainWindowPreferences()
{
    m_main.LoadPreferences();
}
