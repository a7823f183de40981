#include "core/preferences/TFrmPreferences.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QFile>
#include <QTemporaryDir>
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
        FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger(); // File > Exit asks nothing
    }
    EXPECT_EQ(FrmPreferences, nullptr);
}

} // namespace
