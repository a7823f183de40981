#include "platform/oracle/net/TnsNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST_F(TnsNamesIncludes, MissingFileGivesAProblemAndNoEntries)
{
    const TnsNames names = TnsNames::readFile(dir.filePath(QStringLiteral("none.ora")));
    EXPECT_TRUE(names.entries().isEmpty());
    ASSERT_EQ(names.problems().size(), 1);
    EXPECT_TRUE(names.problems().first().message.startsWith(QStringLiteral("The file cannot be read")));
}

} // namespace
