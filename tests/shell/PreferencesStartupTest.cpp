#include "core/preferences/HotKeyCodes.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/ExitProgram.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(PreferencesAtStartup, ComeFromTheNamedFileAndTakeTheCommandLinesSessionModeAndHome)
{
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("team.ini"));
    QFile file(named);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Oracle Connection]\nCBDirectMode=1\nRBMultiSession=1\n");
    file.close();

    {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        StartupSequence(globals).run({QStringLiteral("preffile=") + named, QStringLiteral("sessionmode=dual"),
                                      QStringLiteral("oraclehome=OraClient19")},
                                     [](const QString &message) { ADD_FAILURE() << message.toStdString(); });

        EXPECT_EQ(globals.object(GlobalForm::FrmPreferences), FrmPreferences);
        EXPECT_EQ(GetPreferencesFileName(), named);
        EXPECT_TRUE(Preferences().boolean(QStringLiteral("CBDirectMode")));
        EXPECT_TRUE(Preferences().boolean(QStringLiteral("RBDualSession")));
        EXPECT_FALSE(Preferences().boolean(QStringLiteral("RBMultiSession")));
        EXPECT_EQ(Preferences().text(QStringLiteral("CBOracleHome")), QStringLiteral("OraClient19"));
        exitProgram();
    }
    EXPECT_EQ(FrmPreferences, nullptr);
}

// The main window exists before the settings tables; it still binds the stored hot keys, and a
// key changed on the Hotkeys page takes effect as soon as the preferences are saved.
TEST(PreferencesAtStartup, ShortcutsFollowTheStoredHotKeysInTheProgramsOwnOrder)
{
    registerStoreServices();
    const auto startAndCheckExecute = [](const QKeySequence &expected, const std::function<void()> &edit) {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        StartupSequence(globals).run({}, [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        QAction *execute = FrmMain->actions().action(QStringLiteral("actExecute"));
        EXPECT_EQ(execute->shortcut(), expected);
        edit();
        exitProgram();
    };

    const QKeySequence ctrlEnter(Qt::CTRL | Qt::Key_Return);
    startAndCheckExecute(QKeySequence(Qt::Key_F8), [&ctrlEnter] {
        ASSERT_TRUE(DM_Pref->MT_HotKeys->locate(QStringLiteral("ID"), 14));
        DM_Pref->MT_HotKeys->edit();
        DM_Pref->MT_HotKeys->fieldByName(QStringLiteral("Keys")).setValue(HotKeyCodes::kCtrl | 0x0D);
        DM_Pref->MT_HotKeys->post();
        FrmPreferences->Apply();
        EXPECT_EQ(FrmMain->actions().action(QStringLiteral("actExecute"))->shortcut(), ctrlEnter);
    });
    startAndCheckExecute(ctrlEnter, [] {});
}

// "Check now" on the Updates page and Help > Check Online Updates both run the update check.
TEST(PreferencesAtStartup, CheckNowReachesTheUpdateCheck)
{
    class CountingUpdateCheck : public UpdateCheckServices
    {
    public:
        explicit CountingUpdateCheck(int &checks) : m_checks(checks) {}
        void CheckForUpdates() override {}
        void CheckOnlineUpdates() override { ++m_checks; }

    private:
        int &m_checks;
    };
    int checks = 0;
    UpdateCheck::install(std::make_unique<CountingUpdateCheck>(checks));
    {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        StartupSequence(globals).run({}, [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        FrmPreferences->show();
        FrmPreferences->findChild<QPushButton *>(QStringLiteral("btnCheckOnlineUpdates"))->click();
        FrmMain->actions().action(QStringLiteral("CheckOnlineUpdatesAction"))->trigger();
        exitProgram();
    }
    UpdateCheck::install(nullptr);
    EXPECT_EQ(checks, 2);
}

} // namespace
