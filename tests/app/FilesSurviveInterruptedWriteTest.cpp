#include "core/files/InterruptedWrites.h"
#include "core/files/SettingsDir.h"
#include "core/files/WholeFile.h"
#include "core/messages/Messages.h"
#include "platform/data/DurableFile.h"
#include "platform/data/WriteJournal.h"
#include "shell/app/StoreServices.h"
#include "shell/program/ProgramComposition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `work` in a child that keeps the program's journal and ends as a kill ends it: no cleanup.
void crashAfter(const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        WriteJournal::keepIn(WriteJournalKeeper::journalFolder(GetProgramSettingsDir()));
        work();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// A save that had written and synced its whole text when the process ended: only the rename was left.
void endBeforeTheRename(const QString &target, const QByteArray &text)
{
    const QString temporary = WriteJournal::temporaryNameFor(target);
    const QString note = WriteJournal::begin(temporary, target);
    QFile file(temporary);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        WriteJournal::markWritten(note);
}

// A save cut in the middle of its text.
void endWhileWriting(const QString &target, const QByteArray &text)
{
    DurableFile file(target);
    if (file.open())
        file.write(text.left(text.size() / 2));
    ::_exit(0);
}

struct Interruption
{
    const char *name;
    bool inSettingsFolder;
    bool cutWhileWriting;
    MsgResult answer;
    // What the file holds after the start, and whether the user was asked.
    bool takesTheNewText;
    bool asked;
};

class FilesSurviveInterruptedWrite : public testing::TestWithParam<Interruption>
{
};

// A write a former run left unfinished, settled by the program's start: a script's whole new text is
// offered back and taken or dropped as the user answers; a settings file's or a cut one is removed
// without a question; in every case nothing of it is left beside the file.
TEST_P(FilesSurviveInterruptedWrite, TheNextStartOffersBackAScriptsTextAndRemovesTheRest)
{
    const Interruption &the = GetParam();
    QTemporaryDir scripts;
    const QString folder = the.inSettingsFolder ? GetProgramSettingsDir() : scripts.path();
    const QString target = QDir(folder).filePath(QStringLiteral("interrupted.sql"));
    const QByteArray oldText = "select 1 from dual;\n";
    const QByteArray newText = "select 2 from dual;\nselect 3 from dual;\n";
    WriteFileWhole(target, oldText);
    crashAfter([&] { the.cutWhileWriting ? endWhileWriting(target, newText) : endBeforeTheRename(target, newText); });
    const QStringList written{QStringLiteral("interrupted.sql*")};
    ASSERT_EQ(QDir(folder).entryList(written, QDir::Files).size(), 2) << "the crash left no temporary file";

    QStringList asked;
    Messages::install([&](const MessageRequest &request) {
        asked << request.text;
        return int(the.answer);
    });
    registerStoreServices();
    {
        ProgramComposition program;
        EXPECT_EQ(bytesOf(target), the.takesTheNewText ? newText : oldText);
        EXPECT_EQ(QDir(folder).entryList(written, QDir::Files), QStringList{QStringLiteral("interrupted.sql")});
        ASSERT_EQ(asked.size(), the.asked ? 1 : 0) << asked.join(u'\n').toStdString();
        if (the.asked) {
            EXPECT_TRUE(asked.first().contains(target)) << asked.first().toStdString();
        }
        EXPECT_TRUE(WriteJournal::leftovers(WriteJournalKeeper::journalFolder(GetProgramSettingsDir())).isEmpty());

        // The program's own saves go through the journal and leave nothing in it.
        WriteFileWhole(target, "select 4 from dual;\n");
        EXPECT_TRUE(QDir(WriteJournalKeeper::journalFolder(GetProgramSettingsDir())).isEmpty());
    }
    Messages::install({});
    QFile::remove(target);
}

INSTANTIATE_TEST_SUITE_P(FilesSurviveStart, FilesSurviveInterruptedWrite,
                         testing::Values(Interruption{"ScriptTaken", false, false, mrYes, true, true},
                                         Interruption{"ScriptDropped", false, false, mrNo, false, true},
                                         Interruption{"ScriptCutWhileWriting", false, true, mrYes, false, false},
                                         Interruption{"SettingsFile", true, false, mrYes, false, false}),
                         [](const testing::TestParamInfo<Interruption> &info) { return std::string(info.param.name); });

// Another instance on the same settings folder, still writing: its temporary file and note stay.
TEST(FilesSurviveInterruptedWrite, AWriteOfAnInstanceStillRunningIsLeftAlone)
{
    QTemporaryDir scripts;
    const QString target = scripts.filePath(QStringLiteral("busy.sql"));
    WriteJournal::keepIn(WriteJournalKeeper::journalFolder(GetProgramSettingsDir()));
    DurableFile writing(target);
    ASSERT_TRUE(writing.open());
    ASSERT_TRUE(writing.write("select 1 from dual;\n"));
    Messages::install([](const MessageRequest &request) {
        ADD_FAILURE() << request.text.toStdString();
        return int(mrNo);
    });
    registerStoreServices();
    {
        ProgramComposition program;
        EXPECT_EQ(QDir(scripts.path()).entryList(QDir::Files).size(), 1) << "the temporary file was removed";
        ASSERT_TRUE(writing.finish()) << writing.failure().toStdString();
    }
    Messages::install({});
    EXPECT_EQ(QDir(scripts.path()).entryList(QDir::Files), QStringList{QStringLiteral("busy.sql")});
    EXPECT_TRUE(QDir(WriteJournalKeeper::journalFolder(GetProgramSettingsDir())).isEmpty());
}

} // namespace
