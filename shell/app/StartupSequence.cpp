#include "shell/app/StartupSequence.h"

#include "core/preferences/TFrmPreferences.h"
#include "core/settings/SettingsStore.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/dialogs/TFrmSplash.h"
#include "shell/mainwindow/TFrmMain.h"

StartupSequence::StartupSequence(AppGlobals &globals)
    : m_globals(globals)
{
}

void StartupSequence::registerShellGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmMain, [] { return std::make_unique<TFrmMain>(); });
    globals.setFactory(GlobalForm::FrmSplash, [] {
        auto splash = std::make_unique<TFrmSplash>();
        splash->ShowIfNecessary();
        return splash;
    });
    globals.setFactory(GlobalForm::DM_Dlg, [] { return std::make_unique<TDM_Dlg>(); });
    globals.setFactory(GlobalForm::FrmPreferences, [] {
        SetPreferencesFileOverride(CmdLineParams.PrefFile);
        return std::make_unique<TFrmPreferences>(Preferences());
    });
}

void StartupSequence::run(const QStringList &arguments, const ErrorBox &errorBox)
{
    InitCommandLineParameters(arguments, errorBox);
    m_globals.createAll();
    auto *mainWindow = qobject_cast<TFrmMain *>(m_globals.object(GlobalForm::FrmMain));
    Q_ASSERT(mainWindow);
    mainWindow->LoadUISetup();
    if (auto *splash = qobject_cast<TFrmSplash *>(m_globals.object(GlobalForm::FrmSplash)))
        splash->hide();
    mainWindow->show();
}
