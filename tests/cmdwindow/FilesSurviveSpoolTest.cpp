#include "cmdwindow/CmdOutput.h"
#include "core/errors/Error.h"
#include "tests/cmdwindow/CmdEngineFixture.h"
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SpoolCase
{
    const char *name;
    CmdSpoolMode mode;
    bool keepsTheFormerFileWhole; // else the former bytes stay at the file's start, as appending leaves them
};

class FilesSurviveSpool : public testing::TestWithParam<SpoolCase>
{
};

// A spool on a disk that fills up: the first write that fails is told at once and again at the spool's end,
// naming the file and the cause, and what the file held before is kept.
TEST_P(FilesSurviveSpool, AFailedWriteIsToldWithTheFileAndTheCause)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("out.lst"));
    const QByteArray former = QByteArray("former spool line\n").repeated(10);
    {
        QFile writing(file);
        ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
        writing.write(former);
    }
    const ChildOutcome outcome = writeOnFullDisk([&] {
        TextConsole console;
        CmdOutput output(console);
        if (const QString refused = output.SpoolStart(file, GetParam().mode); !refused.isEmpty())
            throw Error(QStringLiteral("refused: ") + refused);
        for (int line = 0; line < 100; ++line)
            output.ToSpool(QStringLiteral("select * from emp where empno = %1;").arg(line));
        const QString stopped = output.SpoolStop();
        if (console.errors.size() != 2 || console.errors.constFirst() != stopped)
            throw Error(QStringLiteral("told %1 times").arg(console.errors.size()));
        throw Error(stopped);
    });
    EXPECT_EQ(outcome.message,
              QStringLiteral("Cannot write the spool file %1: %2").arg(file, QStringLiteral("File too large")));
    QFile reading(file);
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
    const QByteArray now = reading.readAll();
    if (GetParam().keepsTheFormerFileWhole)
        EXPECT_EQ(now, former);
    else
        EXPECT_TRUE(now.startsWith(former));
    EXPECT_EQ(snapshot(folder.path()).size(), 1) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(FilesSurviveSpoolModes, FilesSurviveSpool,
                         testing::Values(SpoolCase{"Replace", CmdSpoolMode::Replace, true},
                                         SpoolCase{"Append", CmdSpoolMode::Append, false}),
                         [](const testing::TestParamInfo<SpoolCase> &info) { return std::string(info.param.name); });

} // namespace
