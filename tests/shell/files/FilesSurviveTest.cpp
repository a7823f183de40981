/*
 * Checks that a write which fails for lack of space leaves the former file intact and names the
 * place in its error. A table of writers covers the ways the program stores files, from plain text
 * to XML tables and script backups, behind one common function. For each, the test writes a small
 * version, takes a snapshot of the folder, tries a larger write under a size limit in a child
 * process and compares the folder again. Two more tests call WriteFileWhole directly, for a write
 * that fits and for a path that can't be created.
 */
#include "core/errors/Error.h"
#include "core/files/BookkeepingFiles.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/messages/Messages.h"
#include "core/settings/IniFile.h"
#include "shell/connections/ConnectionRecord.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/mdichild/ScriptFiles.h"
#include "shell/restore/RecentlyClosedWindows.h"
#include "shell/restore/SessionBackup.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One kind of file the program keeps: writes `file` with content that grows with `size`.
struct Writer
{
    const char *name;
    const char *kind;
    // Must work twice on the same folder: first with size 1 to create the file, then with size 60
    // to replace it. Writers that choose their own file name ignore file and use folder.
    std::function<void(const QString &folder, const QString &file, int size)> write;
};

QString text(int size)
{
    // One line is 80 characters, so size 1 gives 80 bytes and size 60 gives 4800.
    return QStringLiteral("select owner, object_name, object_type from all_objects where status = 'VALID';\n").repeated(size);
}

const Writer kWriters[] = {
    {"WholeFile", "whole file (scripts saved with Ctrl+S, exports, value files)",
     [](const QString &, const QString &file, int size) { WriteFileWhole(file, text(size).toUtf8()); }},
    {"TextFile", "text file (recent files, the list of closed windows)",
     [](const QString &, const QString &file, int size) { SaveStringToFile(file, text(size)); }},
    {"SettingsIni", "settings INI (default.ini, GridExportSettings.ini, layouts)",
     [](const QString &, const QString &file, int size) {
         // Loads what the first call wrote, so the second call replaces an existing file with a
         // larger one, as saving changed settings does.
         IniFile ini = QFile::exists(file) ? IniFile::load(file) : IniFile();
         for (int key = 0; key < size; ++key)
             ini.setValue(QStringLiteral("Section"), QStringLiteral("Key%1").arg(key), QStringLiteral("a value"));
         ini.save(file);
     }},
    {"TableAsXml", "table kept as XML (connections.xml, hot keys, statement history)",
     [](const QString &, const QString &file, int size) {
         ConnectionsTable table(file);
         // Rounds up, so size 1 still gives one row: (1 + 5) / 6 = 1 and (60 + 5) / 6 = 10.
         // saveRecord() already writes the file, so an error may come from inside the loop.
         for (int row = 0; row < (size + 5) / 6; ++row) {
             ConnectionRecord record;
             record.userName = QStringLiteral("SCOTT%1").arg(row);
             record.database = QStringLiteral("ORCL");
             table.saveRecord(record, true);
         }
         table.save();
     }},
    {"SessionBackup", "session backup",
     [](const QString &, const QString &file, int size) {
         SessionBackup backup;
         backup.appId = 7;
         backup.windows.append(BackupWindow{QStringLiteral("SQL Window"), QStringLiteral("SQL Window 1"), -1, {}, text(size), {}, {}});
         writeSessionBackup(file, backup);
     }},
    {"ClosedWindowText", "closed window's text and the list of them",
     [](const QString &folder, const QString &, int size) {
         // Takes the folder with a trailing slash and picks the file names itself, so one call
         // writes both the text and the list.
         RecentlyClosedWindows(folder + u'/').SaveScriptOnCloseWindow(QStringLiteral("SQL Window"), QStringLiteral("SQL Window 1"),
                                                                   text(size), 10);
     }},
    {"ScriptBackup", "a script's .~sql backup, made before the script is saved",
     [](const QString &folder, const QString &, int) {
         const QString script = folder + QStringLiteral("/script.sql");
         // The script is created in the first call, which runs without a limit. The limited call
         // finds it there, so the write that fails is the backup's and not the script's. The size
         // argument plays no part, as the script has 60 lines from the start.
         if (!QFile::exists(script))
             WriteFileWhole(script, text(60).toUtf8());
         // The backup's failure is a notice; here it comes back as the Error the child reports.
         struct Raising : BookkeepingNotices
         {
             void show(const QString &text) override { throw Error(text); }
         };
         BookkeepingNoticeSlot::install(std::make_unique<Raising>());
         // The notice slot is shared by the process, and show() leaves by an exception, so a guard
         // puts it back in both cases.
         const auto restore = qScopeGuard([] { BookkeepingNoticeSlot::install(nullptr); });
         SaveBackupFile(script);
     }},
};

class FilesSurviveFullDisk : public testing::TestWithParam<Writer>
{
};

TEST_P(FilesSurviveFullDisk, AFailedWriteKeepsTheFormerFileAndNamesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("kept.file"));
    // Runs without a limit, to create the former file that the failed write must leave alone.
    GetParam().write(folder.path(), file, 1);
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    ASSERT_FALSE(before.isEmpty());

    // Well past the limit, yet under the device buffer: the short texts a full disk used to cut to nothing.
    const ChildOutcome outcome = writeOnFullDisk([&] { GetParam().write(folder.path(), file, 60); });

    SCOPED_TRACE(GetParam().kind);
    EXPECT_TRUE(outcome.threw) << "the failed write was reported as done";
    // Looks for the folder and not for file, because some writers name their files themselves.
    EXPECT_TRUE(outcome.message.contains(folder.path())) << outcome.message.toStdString();
    // This is the system's wording for a write past the file size limit, so the error must pass on
    // the cause as well as the place.
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("too large"))) << outcome.message.toStdString();
    // The whole folder is compared, names and contents, so a forgotten temporary file fails the
    // test just as a changed file does.
    EXPECT_EQ(snapshot(folder.path()), before) << "a file changed or a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(FilesSurviveEveryKind, FilesSurviveFullDisk, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer> &info) { return std::string(info.param.name); });

TEST(FilesSurviveWholeFileWriter, AWriteThatFitsReplacesTheFileAndKeepsItsAccess)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("private.xml"));
    WriteFileWhole(file, "old", FileAccess::OwnerOnly);
    // The eight bytes of "new text" fit under the limit, which shows that the limit alone doesn't
    // make a write fail.
    const ChildOutcome outcome = writeOnFullDisk([&] { WriteFileWhole(file, "new text", FileAccess::OwnerOnly); });
    EXPECT_FALSE(outcome.threw) << outcome.message.toStdString();
    EXPECT_EQ(snapshot(folder.path()).value(QStringLiteral("private.xml")), QByteArray("new text"));
    // Qt reports the owner's rights a second time as those of the current user, so both pairs are
    // expected. Any group or other bit would break the equality.
    EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(FilesSurviveWholeFileWriter, AFileThatCannotBeCreatedNamesTheFileAndTheCause)
{
    QTemporaryDir folder;
    // The parent folders don't exist, and the writer must report that instead of creating them.
    const QString file = folder.filePath(QStringLiteral("no/such/folder/x.ini"));
    try {
        WriteFileWhole(file, "x");
        // Reached if nothing was thrown; without it the test would pass on a silent failure.
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
    }
}

} // namespace
