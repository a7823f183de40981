#include "core/settings/SettingsStore.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "shell/restore/TFrmRestoreWindows.h"
#include "tests/shell/mdichild/ScriptKindFixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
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
    EXPECT_FALSE(QFile::exists(restore->GetRestoreFileName()));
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

} // namespace
