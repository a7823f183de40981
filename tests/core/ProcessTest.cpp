#include "core/errors/Error.h"
#include "core/process/Processes.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

const QString kShell = QStringLiteral("/bin/sh");

TEST(RunCMD, CharacterSplitBetweenPiecesArrivesWhole)
{
    // "ä" is C3 A4. The program prints its first byte, then waits until the test has seen that piece
    // before it prints the second, so the two always arrive in separate reads.
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    QStringList st;
    QTimer releaser;
    QObject::connect(&releaser, &QTimer::timeout, [&] {
        if (!st.isEmpty())
            QFile(go).open(QIODevice::WriteOnly);
    });
    releaser.start(20);
    const QString script = QStringLiteral("printf 'a\\303'; i=0; while [ ! -e \"$0\" ] && [ $i -lt 500 ]; do "
                                          "sleep 0.02; i=$((i+1)); done; printf '\\244b\\n'");
    EXPECT_EQ(RunCMD(kShell, {QStringLiteral("-c"), script, go}, &st), 0);
    EXPECT_EQ(st, (QStringList {QStringLiteral("a"), QStringLiteral("äb\n")}));
}

TEST(RunCMD, CollectsLargeOutputWithoutHanging)
{
    QStringList st;
    EXPECT_EQ(RunCMD(kShell, {QStringLiteral("-c"), QStringLiteral("head -c 102400 /dev/zero | tr '\\0' x")}, &st),
              0);
    EXPECT_EQ(st.join(QString()), QString(102400, u'x'));
}

TEST(RunCMD, ArgumentsReachTheProgramVerbatimAndStdinIsEmpty)
{
    QTemporaryDir dir;
    QStringList st;
    EXPECT_EQ(RunCMD(QStringLiteral("printf"), {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("$HOME;`id`")},
                     &st),
              0);
    EXPECT_EQ(st.join(QString()), QStringLiteral("a b|$HOME;`id`|"));

    // cat would wait forever on an open input.
    st.clear();
    EXPECT_EQ(RunCMD(QStringLiteral("cat"), {}, &st), 0);
    EXPECT_TRUE(st.isEmpty());

    EXPECT_EQ(RunCMD(QStringLiteral("pwd"), {}, &st, dir.path()), 0);
    EXPECT_EQ(st.join(QString()).trimmed(), dir.path());
}

TEST(RunCMD, MissingProgramGivesFileNotFound)
{
    QStringList st;
    EXPECT_EQ(RunCMD(QStringLiteral("tesmora-no-such-program"), {}, &st), ENOENT);
    EXPECT_EQ(RunCMD(QStringLiteral("/no/such/folder/tool"), {}, &st), ENOENT);
    EXPECT_TRUE(st.isEmpty());
}

TEST(RunCMD, OptionsMergeStandardErrorReportTheExitStatusAndAddToTheEnvironment)
{
    struct Case
    {
        const char *name;
        bool merge;
        const char *script;
        QString output;
        int exitCode;
    };
    const Case cases[] = {
        {"error stream apart", false, "echo out; echo err >&2; exit 3", QStringLiteral("out\n"), 3},
        {"error stream merged", true, "echo out; echo err >&2; exit 0", QStringLiteral("out\nerr\n"), 0},
        {"environment added", true, "echo \"$TESMORA_RUN_VALUE|$HOME\"",
         QStringLiteral("a b\"c|") + qEnvironmentVariable("HOME") + u'\n', 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunCmdOptions options;
        options.mergeStandardError = c.merge;
        options.environment.insert(QStringLiteral("TESMORA_RUN_VALUE"), QStringLiteral("a b\"c"));
        QStringList st;
        const RunCmdResult result = RunCMD(kShell, {QStringLiteral("-c"), QString::fromLatin1(c.script)}, &st, options);
        EXPECT_EQ(result.startError, 0);
        EXPECT_EQ(st.join(QString()), c.output);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_FALSE(result.crashed);
    }
    const RunCmdResult missing = RunCMD(QStringLiteral("tesmora-no-such-program"), {}, nullptr, RunCmdOptions());
    EXPECT_EQ(missing.startError, ENOENT);
    EXPECT_FALSE(missing.startErrorText.isEmpty());
}

TEST(RunCMD, SecondRunWhileOneIsGoingIsRefused)
{
    bool refused = false;
    QTimer::singleShot(100, [&] {
        try {
            RunCMD(QStringLiteral("true"), {});
        } catch (const Error &) {
            refused = true;
        }
    });
    EXPECT_EQ(RunCMD(QStringLiteral("sleep"), {QStringLiteral("0.5")}), 0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(RunCMD(QStringLiteral("true"), {}), 0);
}

TEST(ExecuteWait, WaitsForTheProgramAndReportsAFailedStart)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("done"));
    EXPECT_TRUE(ExecuteWait(kShell, {QStringLiteral("-c"), QStringLiteral("sleep 0.2; touch \"$0\""), marker}));
    EXPECT_TRUE(QFileInfo::exists(marker));

    QString shown;
    QTimer::singleShot(0, [&] {
        GuiTest::waitFor([] { return GuiTest::findTopLevel<QMessageBox>() != nullptr; });
        if (auto *box = GuiTest::findTopLevel<QMessageBox>()) {
            shown = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(ExecuteWait(QStringLiteral("tesmora-no-such-program"), {QStringLiteral("a b")}));
    EXPECT_EQ(shown, QStringLiteral("Ошибка: \"tesmora-no-such-program \"a b\"\""));
}

} // namespace
