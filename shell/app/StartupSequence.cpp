#include "shell/app/StartupSequence.h"

#include "core/preferences/TDM_Pref.h"
#include "core/preferences/TFrmPreferences.h"
#include "shell/app/StartupStallReport.h"
#include "core/settings/SettingsStore.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/dialogs/TFrmSplash.h"
#include "shell/files/FileCommands.h"
#include "shell/files/OpenFileWj.h"
#include "shell/files/TFrmFiles.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/windowlist/TFrmWindowList.h"

StartupSequence::StartupSequence(AppGlobals &globals)
    : m_globals(globals)
{
}

void StartupSequence::registerShellGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmMain, [] {
        auto main = std::make_unique<TFrmMain>();
        main->setOpenFileHandler(OpenFileWj);
        new FileCommands(*main);
        return main;
    });
    globals.setFactory(GlobalForm::FrmSplash, [] {
        auto splash = std::make_unique<TFrmSplash>();
        splash->ShowIfNecessary();
        return splash;
    });
    globals.setFactory(GlobalForm::DM_Dlg, [] { return std::make_unique<TDM_Dlg>(); });
    globals.setFactory(GlobalForm::DM, [] {
        MainSession::install(std::make_unique<DMSessionServices>());
        return std::make_unique<TDM>();
    });
    globals.setFactory(GlobalForm::DM_SPR, [] { return std::make_unique<TDM_SPR>(); });
    globals.setFactory(GlobalForm::DM_Pref, [] { return std::make_unique<TDM_Pref>(Preferences().locations()); });
    globals.setFactory(GlobalForm::FrmPreferences, [] {
        SetPreferencesFileOverride(CmdLineParams.PrefFile);
        return std::make_unique<TFrmPreferences>(Preferences(), nullptr, TFrmPreferences::Pages::BuiltWhenFirstUsed);
    });
    globals.setFactory(GlobalForm::FrmWindowList, [] { return std::make_unique<TFrmWindowList>(); });
    globals.setFactory(GlobalForm::FrmFiles, [] { return std::make_unique<TFrmFiles>(); });
}

void StartupSequence::run(const QStringList &arguments, const ErrorBox &errorBox)
{
    InitCommandLineParameters(arguments, errorBox);
    m_globals.createAll();
    auto *mainWindow = qobject_cast<TFrmMain *>(m_globals.object(GlobalForm::FrmMain));
    Q_ASSERT(mainWindow);
    mainWindow->setCommandLineArguments(arguments);
    mainWindow->LoadUISetup();
    if (auto *splash = qobject_cast<TFrmSplash *>(m_globals.object(GlobalForm::FrmSplash)))
        splash->hide();
    mainWindow->show();
    reportStartupStallWhenAsked(*mainWindow);
}
