#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "core/files/WholeFile.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "shell/restore/SessionBackup.h"
#include "shell/restore/TFrmRestoreWindows.h"
#include "tests/shell/mdichild/ScriptKindFixture.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class SessionRestoreTest : public ScriptKindFixture
{
protected:
    void SetUp() override
    {
        ScriptKindFixture::SetUp();
        restore = std::make_unique<ProgramSessionRestore>(GetProgramSettingsDir());
    }

    std::unique_ptr<ProgramSessionRestore> restore;
};

TEST_F(SessionRestoreTest, SessionSavedAtCloseComesBackWithoutAQuestion)
{
    const QString awkward = QStringLiteral("select '</tesmora_script1><tesmora_window>' as \"x&y\" from dual;\n-- ж");
    openScript(awkward);
    openScript(QString());
    ScriptProbeWindow *second = openScript(QStringLiteral("select 2 from dual"));
    second->listedState().setPanelColor(QColor(0x11, 0x22, 0x33));
    restore->SaveBackupWindowsForRestore(true);
    ASSERT_TRUE(QFile::exists(restore->GetRestoreFileName()));
    closeAll();

    restore->CheckRestoreWindows();
    EXPECT_EQ(texts(), (QStringList{awkward, QStringLiteral("select 2 from dual")})) << "the empty window is not kept";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(main->taskWindows().last()->listedState().panelColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(main->taskWindows().first()->NeedSave()) << "a text in no file is not lost on closing";
}

TEST_F(SessionRestoreTest, BackupAfterACrashIsOfferedAndRestoredOnRestore)
{
    openScript(QStringLiteral("select sysdate from dual"));
    restore->SaveBackupWindowsForRestore(false);
    closeAll();

    QTimer::singleShot(0, [] {
        auto *dialog = GuiTest::findTopLevel<TFrmRestoreWindows>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->LBWindows->count(), 1);
        EXPECT_TRUE(dialog->CBRestoreConnection->isHidden()) << "no stored connection to restore";
        dialog->btnRestore->click();
    });
    restore->CheckRestoreWindows();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("select sysdate from dual")});
}

TEST_F(SessionRestoreTest, DamagedBackupIsKeptAsideAndReported)
{
    const QByteArray damaged[] = {
        "<tesmora_restore_data><tesmora_app_id>1</tesmora_app_id><tesmora_windows><tesmora_window>",
        // Nested deeper than any backup the program writes: once the reader's recursion ran out of stack.
        QByteArray("<tesmora_restore_data><tesmora_app_id>1</tesmora_app_id><tesmora_windows>")
            + QByteArray("<tesmora_x>").repeated(200000) + QByteArray("</tesmora_x>").repeated(200000)
            + QByteArray("</tesmora_windows></tesmora_restore_data>"),
    };
    for (const QByteArray &content : damaged) {
        QFile file(restore->GetRestoreFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        messages.clear();

        restore->CheckRestoreWindows();
        EXPECT_TRUE(main->taskWindows().isEmpty());
        EXPECT_TRUE(anyMessageContains(QStringLiteral("could not be read")));
        EXPECT_FALSE(QFile::exists(restore->GetRestoreFileName())) << "the next start finds nothing to read";
        EXPECT_TRUE(QFile::exists(restore->GetRestoreFileName() + QStringLiteral(".damaged")));
    }
}

TEST_F(SessionRestoreTest, EmptyWindowsDeleteTheBackup)
{
    openScript(QStringLiteral("select 1 from dual"));
    restore->SaveBackupWindowsForRestore(false);
    ASSERT_TRUE(QFile::exists(restore->GetRestoreFileName()));
    main->taskWindows().first()->GetActiveSynMemo()->clear();
    restore->SaveBackupWindowsForRestore(false);
    EXPECT_FALSE(QFile::exists(restore->GetRestoreFileName()));
}

TEST_F(SessionRestoreTest, ClosedWindowReopensFromTheFileMenu)
{
    Preferences().setBoolean(QStringLiteral("CBSaveWindowScript"), true);
    ScriptProbeWindow *window = openScript(QStringLiteral("select * from t where n > 1"));
    window->SetNeedSave(false);
    restore->SaveScriptOnCloseWindow(*window);
    closeAll();

    QMenu menu;
    restore->LoadRecentlyClosedWindowsList(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions().first()->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("select * from t where n > 1")});

    Preferences().setBoolean(QStringLiteral("CBSaveWindowScript"), false);
    restore->LoadRecentlyClosedWindowsList(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

using FilesSurviveRestore = SessionRestoreTest;

// The restore file is written anew as soon as the windows are back, so a second crash right after the
// restore loses no text; a file window already open (from the command line) and its restored twin are one.
TEST_F(FilesSurviveRestore, TheRestoredWindowsAreBackedUpAtOnceAndATwinIsOne)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("x.sql"));
    WriteFileWhole(script, "select 1 from dual");
    ScriptProbeWindow *onFile = openScript(QStringLiteral("select 1 from dual -- changed"));
    onFile->FileInfo().SetFileName(script);
    onFile->SetNeedSave(true);
    openScript(QStringLiteral("select 2 from dual"));
    restore->SaveBackupWindowsForRestore(true);
    closeAll();

    ScriptProbeWindow *opened = openScript(QStringLiteral("select 1 from dual"));
    opened->FileInfo().SetFileName(folder.path() + QStringLiteral("/./x.sql"));
    opened->SetNeedSave(false);
    restore->CheckRestoreWindows();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("select 1 from dual -- changed"), QStringLiteral("select 2 from dual")}))
        << "the window opened on the file took the restored text";
    EXPECT_TRUE(opened->NeedSave());

    const std::optional<SessionBackup> kept = readSessionBackup(restore->GetRestoreFileName());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->savedSession) << "a crash now offers the restored windows again";
    ASSERT_EQ(kept->windows.size(), 2);
    EXPECT_EQ(kept->windows.first().script1, QStringLiteral("select 1 from dual -- changed"));
}

// A periodic backup that cannot be written says so once in the main window's status bar, and the notice
// goes when a backup is written again.
TEST_F(FilesSurviveRestore, AFailedPeriodicBackupIsToldOnceInTheStatusBar)
{
    openScript(QStringLiteral("select sysdate from dual"));
    const QString fileName = restore->GetRestoreFileName();
    QFile::remove(fileName);
    ASSERT_TRUE(QDir().mkpath(fileName)); // a folder where the file goes: every write of it fails

    restore->SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(main->statusBar()->currentMessage().contains(fileName)) << main->statusBar()->currentMessage().toStdString();
    main->statusBar()->showMessage(QStringLiteral("Other news"));
    restore->SaveBackupWindowsForRestore(false);
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("Other news")) << "told once, not at every backup";
    EXPECT_TRUE(messages.isEmpty()) << "no dialog stops the user's work";

    ASSERT_TRUE(QDir(fileName).removeRecursively());
    restore->SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(QFile::exists(fileName));
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("Other news")) << "only the notice's own text goes";

    ASSERT_TRUE(QFile::remove(fileName) && QDir().mkpath(fileName));
    restore->SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(main->statusBar()->currentMessage().contains(fileName)) << "a new failure after a success is told again";
    ASSERT_TRUE(QDir(fileName).removeRecursively());
    restore->SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty()) << "the notice goes once a backup is written";
}

// Where not even a slot's lock file can be made (a folder that cannot be written), the first slot's file
// is still this instance's: "Close with save session" that cannot write it says so and keeps the program
// open instead of closing without the texts.
TEST_F(FilesSurviveRestore, ASessionWithNoBackupFileIsNotClosedWithoutAWord)
{
    QTemporaryDir folder;
    ProgramSessionRestore slotless(folder.filePath(QStringLiteral("missing/")));
    EXPECT_EQ(slotless.GetRestoreFileName(), folder.filePath(QStringLiteral("missing/tesmora_restore_data.xml")));
    openScript(QStringLiteral("select 1 from dual"));

    EXPECT_THROW(slotless.SaveBackupWindowsForRestore(true), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("could not be saved"))) << messages.first().toStdString();

    slotless.SaveBackupWindowsForRestore(false);
    EXPECT_TRUE(main->statusBar()->currentMessage().startsWith(QStringLiteral("The session backup could not be written: ")))
        << "a periodic backup tells it in the status bar";
}

using ByUsersWordRestore = SessionRestoreTest;

// Two instances killed: one started alone offers its own slot's windows, then those the other left in
// its slot, whose file goes once they are in this instance's backup.
TEST_F(ByUsersWordRestore, AnotherInstancesBackupIsOfferedToAnInstanceStartedAlone)
{
    openScript(QStringLiteral("select 'a' from dual"));
    restore->SaveBackupWindowsForRestore(false);
    closeAll();
    QString othersFile;
    {
        ProgramSessionRestore other(GetProgramSettingsDir());
        othersFile = other.GetRestoreFileName();
        ASSERT_NE(othersFile, restore->GetRestoreFileName());
        openScript(QStringLiteral("select 'b' from dual"));
        other.SaveBackupWindowsForRestore(false);
        closeAll();
    } // killed: its file stays, its lock is free
    ASSERT_TRUE(QFile::exists(othersFile));
    restore.reset(); // killed too; started again alone
    restore = std::make_unique<ProgramSessionRestore>(GetProgramSettingsDir());

    int offers = 0;
    QTimer restorer;
    QObject::connect(&restorer, &QTimer::timeout, [&offers] {
        if (auto *dialog = GuiTest::findTopLevel<TFrmRestoreWindows>(); dialog && dialog->isVisible()) {
            ++offers;
            dialog->btnRestore->click();
        }
    });
    restorer.start(0);
    restore->CheckRestoreWindows();
    restorer.stop();

    EXPECT_EQ(offers, 2);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("select 'a' from dual"), QStringLiteral("select 'b' from dual")}));
    EXPECT_FALSE(QFile::exists(othersFile)) << "the other instance's file goes once its windows are backed up here";
    const std::optional<SessionBackup> kept = readSessionBackup(restore->GetRestoreFileName());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->windows.size(), 2);
}

// The backup of a running instance is not offered: its slot's lock is held.
TEST_F(ByUsersWordRestore, ARunningInstancesBackupIsNotOffered)
{
    ProgramSessionRestore running(GetProgramSettingsDir());
    openScript(QStringLiteral("select 'b' from dual"));
    running.SaveBackupWindowsForRestore(false);
    closeAll();

    restore->CheckRestoreWindows();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(QFile::exists(running.GetRestoreFileName()));
}

} // namespace
