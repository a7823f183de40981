#pragma once

#include "core/settings/SettingsStore.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/DataModuleFixture.h"

#include <memory>

// The main window with a library's task windows registered as the program does, SCOTT logged on
// to "TEST" with a table T(N) of the rows 1, 2 and 3.
class MainWindowFixture : public DataModuleFixture
{
protected:
    // Installs the window kinds under test, before the main window exists.
    virtual void registerWindows() = 0;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        MainSession::install(std::make_unique<DMSessionServices>());
        describeUserObjects(false);
        registerWindows();
        main = std::make_unique<TFrmMain>();
        logOnMainAndLoad();
        ExecuteSQLCommandDM(QStringLiteral("create table t (n number)"));
        for (int n = 1; n <= 3; ++n)
            ExecuteSQLCommandDM(QStringLiteral("insert into t values (%1)").arg(n));
        ExecuteSQLCommandDM(QStringLiteral("commit"));
    }

    void TearDown() override
    {
        for (TaskWindow *window : main->taskWindows())
            window->RemoveCloseCheck();
        main.reset();
        ActiveConnectionSettings().ClearSettings();
        Preferences().resetToDefaults();
        MainSession::install(nullptr);
        DataModuleFixture::TearDown();
    }

    std::unique_ptr<TFrmMain> main;
};
