/*
 * Checks how open script windows are saved to a restore file and how the texts of closed windows
 * are kept for reopening. A backup is written and read back whole, and incomplete or damaged files
 * are tried as well. Restore files are handed out by slots, so that instances running side by side
 * do not share one. Closed windows go into a list file with one text file per entry, limited in
 * number and guarded against entries that point elsewhere. Nearly all tests work in a temporary
 * folder of their own, and the last one looks at that folder without the right to write.
 */
#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"
#include "shell/restore/RecentlyClosedWindows.h"
#include "shell/restore/RestoreFileSlot.h"
#include "shell/restore/SessionBackup.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <stdexcept>

namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// Fills in just the class and the caption; the other fields keep their defaults until a test sets
// them.
BackupWindow window(const char *windowClass, const char *caption)
{
    BackupWindow saved;
    saved.windowClass = QString::fromLatin1(windowClass);
    saved.caption = QString::fromUtf8(caption);
    return saved;
}

// Gives each test a fresh temporary folder, which is removed with the fixture. `settings` ends in
// a slash because the classes under test take their folder in that form.
class SessionBackupFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.path() + u'/' + name; }
    QString settings() const { return folder.path() + u'/'; }

    static void write(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(SessionBackupFilesTest, BackupRoundTripKeepsEveryPart)
{
    SessionBackup backup;
    backup.appId = 4711;
    backup.dateSave = QStringLiteral("15.12.26 05:44:01");
    backup.savedSession = true;
    backup.connectionId = 7;
    BackupWindow sql = window("SQL Window", "SQL Window - a.sql");
    sql.panelColor = 0x00FF00;
    sql.scriptFileName = QStringLiteral("/home/u/a.sql");
    // The script contains what looks like an end tag and finishes with a line break. Written
    // unescaped it would cut the element short, and trimming on reading would lose the line break.
    sql.script1 = QStringLiteral("select '</tesmora_script1>' from dual;\n");
    BackupWindow program = window("Program Window", "PACKAGE SCOTT.P");
    program.script1 = QStringLiteral("create package p is end;");
    program.script2 = QStringLiteral("create package body p is end;");
    BackupWindow test = window("Test Window", "Test Window - New");
    test.script1 = QStringLiteral("begin :x := 1; end;");
    // The value "<1>" puts markup characters into a variable too, so escaping the scripts alone
    // would not be enough.
    test.variables = QList<BackupVariable>{{QStringLiteral("x"), 3, QStringLiteral("in/out"), QStringLiteral("<1>")}};
    backup.windows = {sql, program, test};

    writeSessionBackup(path(QStringLiteral("r.xml")), backup);
    EXPECT_EQ(readSessionBackup(path(QStringLiteral("r.xml"))), backup);
}

TEST_F(SessionBackupFilesTest, FilesThatOfferNothing)
{
    // A missing file is an ordinary case and gives no backup, not an error.
    EXPECT_EQ(readSessionBackup(path(QStringLiteral("missing.xml"))), std::nullopt);
    // The window in this file is complete, but without the application id the whole file is passed
    // over.
    write(path(QStringLiteral("noid.xml")), "<tesmora_restore_data><tesmora_windows><tesmora_window><tesmora_class>"
                                            "SQL Window</tesmora_class><tesmora_caption>x</tesmora_caption>"
                                            "</tesmora_window></tesmora_windows></tesmora_restore_data>");
    EXPECT_EQ(readSessionBackup(path(QStringLiteral("noid.xml"))), std::nullopt) << "no writing instance";

    // Here the id is present and the first window has no class. That window alone is dropped and
    // the second one is kept.
    write(path(QStringLiteral("partial.xml")),
          "<tesmora_restore_data><tesmora_app_id>1</tesmora_app_id><tesmora_windows>"
          "<tesmora_window><tesmora_caption>no class</tesmora_caption></tesmora_window>"
          "<tesmora_window><tesmora_class>SQL Window</tesmora_class><tesmora_caption>kept</tesmora_caption>"
          "</tesmora_window></tesmora_windows></tesmora_restore_data>");
    const std::optional<SessionBackup> partial = readSessionBackup(path(QStringLiteral("partial.xml")));
    ASSERT_TRUE(partial);
    EXPECT_THAT(partial->windows, ElementsAre(Field(&BackupWindow::caption, QStringLiteral("kept"))));
    // An absent connection id stays empty and does not turn into a number such as 0.
    EXPECT_EQ(partial->connectionId, std::nullopt);

    // The file breaks off inside a tag. Unlike a missing file it throws, so a caller can tell
    // damage from nothing to restore.
    write(path(QStringLiteral("cut.xml")), "<tesmora_restore_data><tesmora_app_id>1</tesmora_app_id><tesmora_win");
    EXPECT_THROW(readSessionBackup(path(QStringLiteral("cut.xml"))), Error);
}

TEST_F(SessionBackupFilesTest, WindowsGoByTheirListPosition)
{
    const auto named = [](const char *caption, int position) {
        return PlacedBackupWindow{window("SQL Window", caption), position};
    };
    // Sorted by position, b (0) comes first and a (2) last. The windows c and d share position 1
    // and keep the order in which they were passed.
    EXPECT_THAT(windowsInListOrder({named("a", 2), named("b", 0), named("c", 1), named("d", 1)}),
                ElementsAre(Field(&BackupWindow::caption, QStringLiteral("b")),
                            Field(&BackupWindow::caption, QStringLiteral("c")),
                            Field(&BackupWindow::caption, QStringLiteral("d")),
                            Field(&BackupWindow::caption, QStringLiteral("a"))));
}

TEST_F(SessionBackupFilesTest, EachRunningInstanceHasARestoreFileOfItsOwn)
{
    // Held by pointer so that the test can end this instance while the second one is still
    // running.
    auto first = std::make_unique<RestoreFileSlot>(settings());
    RestoreFileSlot second(settings());
    EXPECT_EQ(first->fileName(), path(QStringLiteral("tesmora_restore_data.xml")));
    EXPECT_EQ(second.fileName(), path(QStringLiteral("tesmora_restore_data_2.xml")));

    first.reset();
    // The second slot still holds the file ending in _2, and the third takes the lowest free name,
    // not a new number.
    RestoreFileSlot third(settings());
    EXPECT_EQ(third.fileName(), path(QStringLiteral("tesmora_restore_data.xml"))) << "the slot of an ended instance";
}

TEST_F(SessionBackupFilesTest, ClosedWindowsKeepTextsOfTenCharactersOrMore)
{
    RecentlyClosedWindows closed(settings());
    // Nine characters are one too few, and then not even the list file is created.
    closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("nine"), QStringLiteral("123456789"), 15);
    EXPECT_FALSE(QFile::exists(closed.GetSaveScriptOnCloseWindowFileName()));

    // Mixes both kinds of line ending with a non-Latin letter, so any conversion of line breaks or
    // loss of encoding would show when the text is read back.
    const QString text = QStringLiteral("select 1\nfrom dual; -- ж\r\n");
    closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("SQL Window - a;b"), text, 15);
    const QList<ClosedWindowEntry> entries = closed.entries(15);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(RecentlyClosedWindows::isTextFileName(entries[0].fileName));
    EXPECT_EQ(entries[0].kind, QStringLiteral("SQL Window"));
    // The semicolon also separates the fields of a list line, yet the caption has to come back
    // uncut.
    EXPECT_EQ(entries[0].caption, QStringLiteral("SQL Window - a;b"));
    EXPECT_EQ(closed.readText(entries[0]), text);
}

TEST_F(SessionBackupFilesTest, TheOldestEntryAndItsFileGoAtTheLimit)
{
    RecentlyClosedWindows closed(settings());
    for (const char *caption : {"one", "two", "three"})
        closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QString::fromLatin1(caption),
                                       QStringLiteral("some script text"), 3);
    // Entries come newest first, so the last one is "one". Its file name is noted now because the
    // entry is gone after the next save.
    const QString oldestFile = closed.entries(3).last().fileName;
    // Exactly ten characters, the shortest text that is kept. It is the fourth entry under a limit
    // of 3, so "one" has to go.
    closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("four"), QStringLiteral("0123456789"), 3);
    // Asking for ten entries shows that three are really stored; the lower limit further down
    // returns the newest two.
    EXPECT_THAT(closed.entries(10), ElementsAre(Field(&ClosedWindowEntry::caption, QStringLiteral("four")),
                                                Field(&ClosedWindowEntry::caption, QStringLiteral("three")),
                                                Field(&ClosedWindowEntry::caption, QStringLiteral("two"))));
    EXPECT_FALSE(QFile::exists(path(oldestFile)));
    EXPECT_THAT(closed.entries(2), ElementsAre(Field(&ClosedWindowEntry::caption, QStringLiteral("four")),
                                               Field(&ClosedWindowEntry::caption, QStringLiteral("three"))));
}

// Script texts may hold secrets: the backup and the closed windows' texts are their owner's alone, also
// when an older file was readable by others.
TEST_F(SessionBackupFilesTest, BackupAndClosedTextsAreWrittenOwnerOnly)
{
    // The bits that must all be clear. The owner's own rights are left out of the comparison.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther;
    const QString backupFile = path(QStringLiteral("tesmora_restore_data.xml"));
    write(backupFile, "old");
    // Opens the old file to group and others first, so the test fails if the new backup simply
    // takes over the existing permissions.
    QFile::setPermissions(backupFile, QFile::permissions(backupFile) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    SessionBackup backup;
    BackupWindow sql = window("SQL Window", "SQL Window - secret");
    sql.script1 = QStringLiteral("alter user hr identified by x;");
    backup.windows = {sql};
    writeSessionBackup(backupFile, backup);
    EXPECT_EQ(QFile::permissions(backupFile) & others, QFileDevice::Permissions());

    RecentlyClosedWindows closed(settings());
    closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("closed"), QStringLiteral("some script text"), 15);
    EXPECT_EQ(QFile::permissions(path(closed.entries(15).first().fileName)) & others, QFileDevice::Permissions());
}

// A list line naming another file is neither read nor deleted.
TEST_F(SessionBackupFilesTest, ForgedEntriesReachNoOtherFile)
{
    // The closed windows live one level down, so the "../" names below lead to files inside the
    // temporary folder, where the test can watch them.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("inner")));
    RecentlyClosedWindows closed(path(QStringLiteral("inner/")));
    write(path(QStringLiteral("x.dat")), "precious");
    // This name is 32 hex digits with the .dat ending, so a check of the bare name without its
    // "../" could let it pass.
    write(path(QStringLiteral("0123456789ABCDEF0123456789ABCDEF.dat")), "precious too");
    SaveStringToFile(closed.GetSaveScriptOnCloseWindowFileName(),
                     QStringLiteral("../x.dat;SQL Window;forged\r\n../0123456789ABCDEF0123456789ABCDEF.dat;SQL Window;f"));

    for (const ClosedWindowEntry &entry : closed.entries(10))
        EXPECT_THROW(closed.readText(entry), Error) << entry.fileName.toStdString();
    // A limit of 1 pushes the forged entries out of the list, which is the moment their files
    // would be deleted. Both must survive while the new entry alone remains.
    closed.SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("new"), QStringLiteral("0123456789"), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("x.dat"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("0123456789ABCDEF0123456789ABCDEF.dat"))));
    EXPECT_EQ(closed.entries(10).size(), 1);
}

} // namespace

namespace {

// In a settings folder that cannot be written no slot's lock can be made; the first slot's backup is
// still this instance's, so that it is offered.
TEST(ByUsersWordRestoreSlot, AReadOnlyFolderStillGivesTheFirstSlotsFile)
{
    QTemporaryDir folder;
    const QString settings = folder.path() + u'/';
    // Others may list and enter the folder but not write to it, which is what the code run without
    // the owner's rights will meet.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const ChildOutcome outcome = writeWithoutPermission([&settings] {
        // What the start-up sees there: no file can be made, and the slot's file is still given.
        const QString takesFiles = FolderTakesFiles(settings) ? QStringLiteral("writable") : QStringLiteral("read-only");
        // The exception is used to carry the result out: its text arrives as the message of the
        // outcome, with the folder's state and the file name joined by a bar.
        throw std::runtime_error(QString(takesFiles + u'|' + RestoreFileSlot(settings).fileName()).toStdString());
    });
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(outcome.message, QStringLiteral("read-only|") + settings + QStringLiteral("tesmora_restore_data.xml"));
    // The same folder takes files when asked with the owner's rights, so "read-only" above came
    // from the missing permission. The empty listing after it shows that this check leaves no file
    // behind either.
    EXPECT_TRUE(FolderTakesFiles(settings));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "nothing was written";
}

} // namespace
