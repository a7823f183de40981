#include "ProgramFixture.h"

#include "core/files/BookkeepingFiles.h"
#include "core/files/SettingsDir.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// The files the program keeps for itself, each made impossible to write (a folder where the file goes):
// what the user does succeeds, each failure is said once in the status bar without a box, and at exit,
// where no status bar is seen, one box names every file that could not be written.
class ByUsersWordBookkeeping : public ProgramFixture
{
protected:
    void makeUnwritable(const QString &fileName)
    {
        QFile::remove(fileName);
        ASSERT_TRUE(QDir().mkpath(fileName)) << fileName.toStdString();
    }

    QString statusText() const { return FrmMain->statusBar()->currentMessage(); }
};

TEST_F(ByUsersWordBookkeeping, TheProgramsOwnFilesSayTheirFailuresOnceAndTheUsersWorkStands)
{
    startProgram(QStringLiteral("multi"));
    const QString settings = GetProgramSettingsDir();
    const QString recentFiles = settings + QStringLiteral("ReOpenFiles.dat");
    const QString layouts = settings + QStringLiteral("PropStorage.ini");
    const QString closedWindows = settings + QStringLiteral("SavedScriptsOnCloseWindow.dat");
    for (const QString &file : {recentFiles, layouts, closedWindows, SessionRestore::get().GetRestoreFileName()})
        makeUnwritable(file);
    said.clear();

    // A script saved to a folder of the user's: saved, named and unmarked; the recent list's failure
    // is said in the status bar.
    QTemporaryDir scripts;
    const QString script = scripts.filePath(QStringLiteral("s2.sql"));
    FrmMain->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
    auto *window = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
    ASSERT_NE(window, nullptr);
    window->editor().setText(QStringLiteral("select 1 from dual"));
    window->FileInfo().SetFileName(script);
    ASSERT_TRUE(window->SaveTextToFile(false));
    EXPECT_FALSE(window->NeedSave());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("s2.sql"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("The list of recent files could not be written: ")))
        << statusText().toStdString();
    EXPECT_TRUE(statusText().contains(recentFiles)) << statusText().toStdString();

    // Saved again: no question about its own write, and the notice is not said again.
    FrmMain->statusBar()->showMessage(QStringLiteral("Other news"));
    window->editor().setText(QStringLiteral("select 2 from dual"));
    ASSERT_TRUE(window->SaveTextToFile(false));
    EXPECT_EQ(statusText(), QStringLiteral("Other news"));

    // The periodic backup and the connection manager's layout.
    SessionRestore::get().SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("The session backup could not be written: "))) << statusText().toStdString();
    FrmConnections->show();
    FrmConnections->close();
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("The window layouts could not be written: "))) << statusText().toStdString();
    EXPECT_TRUE(statusText().contains(layouts)) << statusText().toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();

    // A write that succeeds again takes its notice away.
    ASSERT_TRUE(QDir(layouts).removeRecursively());
    FrmConnections->show();
    FrmConnections->close();
    EXPECT_TRUE(statusText().isEmpty()) << statusText().toStdString();
    makeUnwritable(layouts);

    // Exit: the window's text goes to the recently closed windows and the forms write their layouts
    // as they go; one box says every file that failed.
    Preferences().setBoolean(QStringLiteral("RBCloseTheApplicationImmediatelyWithoutAnySaving"), true);
    FrmMain->close();
    ASSERT_FALSE(FrmMain->isVisible()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    globals.reset();
    BookkeepingFiles::reportExit();
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("The list of recently closed windows could not be written: "))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(closedWindows)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("The window layouts could not be written: "))) << said[0].toStdString();
}

} // namespace
