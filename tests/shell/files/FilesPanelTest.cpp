/*
 * Tests the file panel from its folder listing up to opening a script. The first part calls the
 * FileFolders functions directly, with filters on a temporary folder and with moves in a list of
 * rows. The second part works the panel and its folder editor as a user would: the editor stores
 * the folders in an XML file, a panel reads them from there, and the selected file opens in a
 * window. That XML file outlives a single test, so the fixture deletes it.
 */
#include "core/data/TMemTableEhHelper.h"
#include "platform/data/MemTable.h"
#include "shell/files/FileFolders.h"
#include "shell/files/TFrmFileDirectoryEditor.h"
#include "shell/files/TFrmFiles.h"
#include "tests/shell/mdichild/ScriptKindFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

class FileFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "a.~sql" and "files.info" are there to be hidden by the default exclude filter; the
        // other three pass it.
        for (const char *name : {"a.sql", "b.cmd", "c.txt", "a.~sql", "files.info"})
            touch(QString::fromLatin1(name));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    }

    // Returns void because GoogleTest's ASSERT macros can't be used in a function that returns a
    // value.
    void touch(const QString &name) const
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList names(const FileFolders::FolderContent &content) const
    {
        QStringList found;
        // Folders come before files, so the expected lists also fix that order, and relative paths
        // keep them free of the temporary folder's name.
        for (const QString &path : content.folders + content.files)
            found << QDir(folder.path()).relativeFilePath(path);
        return found;
    }

    QTemporaryDir folder;
};

TEST_F(FileFoldersTest, FiltersPickTheFilesShown)
{
    struct Case
    {
        QString include;
        QString exclude;
        bool subdirs;
        QStringList expected;
    };
    const QString defaults = FileFolderRow().excludeFilter;
    // An empty include filter lets everything through. Patterns may be separated by semicolons,
    // blanks or both, and "*.SQL" finds "a.sql". In the last row the exclude filter replaces the
    // default one, so "files.info" appears while "*.~*" still hides the backup.
    const Case cases[] = {
        {QString(), defaults, true, {"sub", "a.sql", "b.cmd", "c.txt"}},
        {QStringLiteral("*.sql; *.cmd"), defaults, false, {"a.sql", "b.cmd"}},
        {QStringLiteral("*.SQL"), QString(), false, {"a.sql"}},
        {QString(), QStringLiteral("*.txt *.cmd;*.~*"), false, {"a.sql", "files.info"}},
    };
    for (const Case &c : cases) {
        FileFolderRow row;
        row.includeFilter = c.include;
        row.excludeFilter = c.exclude;
        row.includeSubdir = c.subdirs;
        EXPECT_EQ(names(FileFolders::listFolder(folder.path(), row)), c.expected) << c.include.toStdString();
    }
    // A folder that no longer exists gives an empty list, not an error.
    EXPECT_TRUE(names(FileFolders::listFolder(folder.filePath(QStringLiteral("gone")), FileFolderRow())).isEmpty());
}

TEST(FileFolderRowsTest, MovingUpAndDownKeepsTheOrderTheUserSees)
{
    QList<FileFolderRow> rows(3);
    for (int i = 0; i < 3; ++i)
        rows[i].id = i + 1;
    rows[2].npp = 7; // equal and spaced positions, as older files may have them
    // The arguments are the row's index and the step, and the result is its new index. From ids 1,
    // 2, 3, moving index 1 up gives 2, 1, 3; moving index 1 down then gives 2, 3, 1 and returns 2.
    EXPECT_EQ(FileFolders::moveRow(rows, 1, -1), 0);
    EXPECT_EQ(rows[0].id, 2);
    EXPECT_EQ(FileFolders::moveRow(rows, 1, 1), 2);
    EXPECT_EQ((QList<int>{rows[0].id, rows[1].id, rows[2].id}), (QList<int>{2, 3, 1}));
    EXPECT_EQ(FileFolders::moveRow(rows, 0, -1), 0) << "the first row stays";
    // Moving also renumbers the positions to follow the list, so the row now last has 2 whatever
    // gaps or equal values there were before.
    EXPECT_EQ(rows[2].npp, 2);
}

class FilesPanelTest : public ScriptKindFixture
{
protected:
    void SetUp() override
    {
        ScriptKindFixture::SetUp();
        QFile script(folder.filePath(QStringLiteral("panel.sql")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("select 'panel' from dual");
        script.close();
        panel = std::make_unique<TFrmFiles>();
    }

    void TearDown() override
    {
        // The panel goes first, while the base fixture's environment still exists. Removing the
        // stored folders then lets the next test start with an empty tree.
        panel.reset();
        QFile::remove(FileFolders::GetXMLFileName());
        ScriptKindFixture::TearDown();
    }

    QTemporaryDir folder;
    std::unique_ptr<TFrmFiles> panel;
};

TEST_F(FilesPanelTest, FolderSetUpInTheEditorIsStoredAndItsFilesOpen)
{
    panel->FormShow();
    EXPECT_EQ(panel->TVFiles->topLevelItemCount(), 0);

    const QString path = folder.path();
    // tbSetupClick() doesn't return until the editor is closed, so the steps for the editor are
    // queued beforehand and run in its event loop.
    QTimer::singleShot(0, [path] {
        auto *editor = GuiTest::findTopLevel<TFrmFileDirectoryEditor>();
        ASSERT_TRUE(editor);
        editor->AddClick();
        editor->EPath->setText(path);
        editor->EDescription->setText(QStringLiteral("Scripts"));
        // setText() doesn't emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand to make the editor take the text over.
        Q_EMIT editor->EDescription->textEdited(QStringLiteral("Scripts"));
        editor->accept();
    });
    panel->tbSetupClick();
    ASSERT_TRUE(QFile::exists(FileFolders::GetXMLFileName()));

    // A second panel has nothing in memory, so what it shows must come from the stored file.
    TFrmFiles reread;
    reread.FormShow();
    ASSERT_EQ(reread.TVFiles->topLevelItemCount(), 1);
    QTreeWidgetItem *root = reread.TVFiles->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Scripts"));
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 1);
    root->child(0)->setSelected(true);
    reread.OpenClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("select 'panel' from dual")});
}

TEST_F(FilesPanelTest, EditorRefusesARowWithoutPathOrDescription)
{
    TFrmFileDirectoryEditor editor({});
    editor.AddClick();
    editor.accept();
    EXPECT_TRUE(anyMessageContains(QStringLiteral("Please select path.")));
    // 0 is the result of a dialog that hasn't been accepted; a successful accept() would set it to
    // 1.
    EXPECT_EQ(editor.result(), 0);

    editor.EPath->setText(folder.path());
    editor.EDescription->clear();
    // With the path now filled in, the check gets as far as the description. The signal again
    // stands for the user's typing, this time of an empty text.
    Q_EMIT editor.EDescription->textEdited(QString());
    editor.accept();
    EXPECT_TRUE(anyMessageContains(QStringLiteral("Please enter description.")));
    EXPECT_EQ(editor.result(), 0);
}

} // namespace
