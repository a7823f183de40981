#include "platform/oracle/net/TnsNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct FileCase
{
    const char *name;
    const char *text;
    QStringList aliases;
    QList<int> problemLines;
};

QList<int> problemLines(const TnsNames &names)
{
    QList<int> lines;
    for (const TnsProblem &problem : names.problems())
        lines.append(problem.line);
    return lines;
}

class TnsNamesFiles : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(TnsNamesFiles, YieldsTheAliasesAndFlagsTheDamagedEntries)
{
    const FileCase &fileCase = GetParam();
    const TnsNames names = TnsNames::parse(QString::fromUtf8(fileCase.text), QStringLiteral("tnsnames.ora"));
    EXPECT_EQ(names.aliases(), fileCase.aliases);
    EXPECT_EQ(problemLines(names), fileCase.problemLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TnsNamesFiles,
    ::testing::Values(
        FileCase{"Empty", "", {}, {}},
        FileCase{"CommentsOnly", "# nothing here\n   # indented comment\n", {}, {}},
        FileCase{"NestedMultiLine",
                 "ORCL =\n"
                 "  (DESCRIPTION =\n"
                 "    (ADDRESS_LIST = # primary\n"
                 "      (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\n"
                 "    )\n"
                 "    (CONNECT_DATA = (SERVICE_NAME = orcl.example.com))\n"
                 "  )\n",
                 {"ORCL"},
                 {}},
        FileCase{"SeveralAliasesPerEntry",
                 "a, b.world ,c=(DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1))(CONNECT_DATA=(SID=x)))\n"
                 "d=(DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1)))\n",
                 {"a", "b.world", "c", "d"},
                 {}},
        FileCase{"MissingCloseParenthesisKeepsTheNextEntry",
                 "broken =\n"
                 "  (DESCRIPTION = (ADDRESS = (HOST = h)(PORT = 1))\n"
                 "good = (DESCRIPTION = (ADDRESS = (HOST = g)(PORT = 2)))\n",
                 {"good"},
                 {1}},
        FileCase{"CloseParenthesisInFirstColumnIsAllowed",
                 "x =\n(DESCRIPTION =\n(ADDRESS = (HOST = h)(PORT = 1))\n)\ny = (DESCRIPTION = (ADDRESS = (HOST = i)))\n",
                 {"x", "y"},
                 {}},
        FileCase{"DamagedLinesBetweenEntries",
                 "first = (DESCRIPTION = (ADDRESS = (HOST = a)))\n"
                 "no equals sign here\n"
                 ") stray\n"
                 "empty =\n"
                 "last = (DESCRIPTION = (ADDRESS = (HOST = b)))\n",
                 {"first", "last"},
                 {2, 3, 4}},
        FileCase{"StrayTextAfterAValueKeepsTheEntry",
                 "x = (DESCRIPTION = (ADDRESS = (HOST = h))) junk\n)\ny = (DESCRIPTION = (ADDRESS = (HOST = i)))\n",
                 {"x", "y"},
                 {1, 2}},
        FileCase{"QuotedTextHidesCommentsAndParentheses",
                 "sec = (DESCRIPTION = (SECURITY = (SSL_SERVER_CERT_DN = \"CN=db (#1), O=x\")))\n"
                 "after = (DESCRIPTION = (ADDRESS = (HOST = h)))\n",
                 {"sec", "after"},
                 {}},
        FileCase{"UnclosedQuote", "q = (DESCRIPTION = (X = \"open\n", {}, {1}},
        FileCase{"RepeatedAliasIsListedOnce",
                 "dup = (DESCRIPTION = (ADDRESS = (HOST = first)))\nDUP = (DESCRIPTION = (ADDRESS = (HOST = second)))\n",
                 {"dup"},
                 {}}),
    [](const ::testing::TestParamInfo<FileCase> &info) { return info.param.name; });

TEST(TnsNames, DescriptorIsCompactedAndLookedUpWithoutRegardToCase)
{
    const TnsNames names = TnsNames::parse(QStringLiteral("Orcl, other =\n"
                                                          "  (DESCRIPTION =   # the only one\n"
                                                          "    (ADDRESS = (PROTOCOL = TCP) (HOST = db 1)(PORT = 1521))\n"
                                                          "    (CONNECT_DATA = (SERVICE_NAME = \"a  b\"))\n"
                                                          "  )\n"
                                                          "orcl = (DESCRIPTION = (ADDRESS = (HOST = second)))\n"),
                                           QStringLiteral("t.ora"));
    const QString expected = QStringLiteral(
        "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db 1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=\"a  b\")))");
    EXPECT_EQ(names.descriptor(QStringLiteral("ORCL")), expected);
    EXPECT_EQ(names.descriptor(QStringLiteral("Other")), expected);
    EXPECT_EQ(names.descriptor(QStringLiteral("missing")), std::nullopt);
    ASSERT_EQ(names.entries().size(), 2);
    EXPECT_EQ(names.entries().at(1).line, 6);
}

class TnsNamesIncludes : public ::testing::Test
{
protected:
    QString write(const QString &relativePath, const QString &text)
    {
        const QString path = dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(TnsNamesIncludes, IfileIsReadInPlaceRelativeToTheIncludingFile)
{
    write(QStringLiteral("admin/sub/more.ora"), QStringLiteral("inner = (DESCRIPTION = (ADDRESS = (HOST = i)))\n"));
    const QString absolute = write(QStringLiteral("elsewhere/abs.ora"), QStringLiteral("abs = (DESCRIPTION = (HOST = a))\n"));
    const QString main = write(QStringLiteral("admin/tnsnames.ora"),
                               QStringLiteral("before = (DESCRIPTION = (HOST = b))\n"
                                              "IFILE = sub/more.ora\n"
                                              "ifile = \"%1\"\n"
                                              "after = (DESCRIPTION = (HOST = c))\n")
                                   .arg(absolute));

    const TnsNames names = TnsNames::readFile(main);
    EXPECT_EQ(names.aliases(), QStringList({"before", "inner", "abs", "after"}));
    EXPECT_TRUE(names.problems().isEmpty());
    EXPECT_EQ(names.entries().at(1).file, dir.filePath(QStringLiteral("admin/sub/more.ora")));
}

TEST_F(TnsNamesIncludes, MissingAndCyclicIncludesAreReportedAndTheRestIsKept)
{
    write(QStringLiteral("b.ora"), QStringLiteral("IFILE = a.ora\nfromb = (DESCRIPTION = (HOST = b))\n"));
    const QString a = write(QStringLiteral("a.ora"),
                            QStringLiteral("IFILE = b.ora\nIFILE = gone.ora\nfroma = (DESCRIPTION = (HOST = a))\n"));

    const TnsNames names = TnsNames::readFile(a);
    EXPECT_EQ(names.aliases(), QStringList({"fromb", "froma"}));
    ASSERT_EQ(names.problems().size(), 2);
    EXPECT_TRUE(names.problems().at(0).message.contains(QStringLiteral("includes itself")));
    EXPECT_EQ(names.problems().at(1).file, dir.filePath(QStringLiteral("gone.ora")));
}

TEST_F(TnsNamesIncludes, EachFileIsReadOnceAndTheIncludeSetIsBounded)
{
    // Every level names the next one twice: read once each, not 2^16 times.
    for (int level = 0; level < 16; ++level)
        write(QStringLiteral("l%1.ora").arg(level),
              QStringLiteral("IFILE = l%1.ora\nIFILE = l%1.ora\nalias%2 = (DESCRIPTION = (HOST = h))\n").arg(level + 1).arg(level));
    write(QStringLiteral("l16.ora"), QStringLiteral("last = (DESCRIPTION = (HOST = h))\n"));
    const TnsNames chain = TnsNames::readFile(dir.filePath(QStringLiteral("l0.ora")));
    EXPECT_EQ(chain.entries().size(), 17);
    EXPECT_TRUE(chain.problems().isEmpty());

    QString fanOut;
    for (int i = 0; i < 70; ++i) {
        write(QStringLiteral("f%1.ora").arg(i), QStringLiteral("f%1 = (DESCRIPTION = (HOST = h))\n").arg(i));
        fanOut += QStringLiteral("IFILE = f%1.ora\n").arg(i);
    }
    const TnsNames wide = TnsNames::readFile(write(QStringLiteral("wide.ora"), fanOut));
    EXPECT_EQ(wide.entries().size(), 63) << "64 files with the including one";
    ASSERT_EQ(wide.problems().size(), 7);
    EXPECT_EQ(wide.problems().first().message, QStringLiteral("More than 64 files are included; the rest is not read."));
}

TEST_F(TnsNamesIncludes, OnlyRegularFilesAreReadAndOnlyUpToEightMegabytes)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe.ora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QFile big(dir.filePath(QStringLiteral("big.ora")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(8 * 1024 * 1024)); // sparse: nothing is written
    big.close();
    const QString main = write(QStringLiteral("tnsnames.ora"), QStringLiteral("IFILE = pipe.ora\nIFILE = /dev/zero\nIFILE = sub\n"
                                                                              "IFILE = big.ora\nok = (DESCRIPTION = (HOST = h))\n"));
    write(QStringLiteral("sub/x.ora"), QString());

    const TnsNames names = TnsNames::readFile(main);
    EXPECT_EQ(names.aliases(), QStringList{QStringLiteral("ok")});
    QStringList messages;
    for (const TnsProblem &problem : names.problems())
        messages.append(QFileInfo(problem.file).fileName() + u": " + problem.message);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("pipe.ora: The file is not a regular file."),
                                     QStringLiteral("zero: The file is not a regular file."),
                                     QStringLiteral("sub: The file is not a regular file."),
                                     QStringLiteral("big.ora: The files are larger than 8 MB together; the rest is not read.")}));
}

TEST_F(TnsNamesIncludes, MissingFileGivesAProblemAndNoEntries)
{
    const TnsNames names = TnsNames::readFile(dir.filePath(QStringLiteral("none.ora")));
    EXPECT_TRUE(names.entries().isEmpty());
    ASSERT_EQ(names.problems().size(), 1);
    EXPECT_TRUE(names.problems().first().message.startsWith(QStringLiteral("The file cannot be read")));
}

} // namespace
