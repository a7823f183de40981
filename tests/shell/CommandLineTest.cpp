#include "shell/commandline/CommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char *name;
    QStringList arguments;
    std::function<void(TCmdLineParams &)> expect;
};

class CommandLineParse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        existing = dir.filePath(QStringLiteral("script.sql"));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TCmdLineParams parse(const QStringList &arguments)
    {
        InitCommandLineParameters(arguments, [this](const QString &message) { errors << message; });
        return CmdLineParams;
    }

    QTemporaryDir dir;
    QString existing;
    QStringList errors;
};

TEST_F(CommandLineParse, KeywordsMatchCaseInsensitivelyAsPrefixesFirstMatchWins)
{
    const QString missing = dir.filePath(QStringLiteral("missing.sql"));
    const std::vector<ParseCase> cases = {
        {"no arguments", {}, [](TCmdLineParams &) {}},
        {"nologon hides the connection list", {"NOLOGON"},
         [](TCmdLineParams &p) { p.NoLogon = p.NoLogonRequested = true; p.ShowConnectionList = false; }},
        {"prefix with trailing characters", {"nologonplease"},
         [](TCmdLineParams &p) { p.NoLogon = p.NoLogonRequested = true; p.ShowConnectionList = false; }},
        {"leading dash matches nothing", {"-nologon", "/nosplash"}, [](TCmdLineParams &) {}},
        {"flags", {"nosplash", "ReadOnly", "fullscreen", "showinvalidobjects", "showsessions"},
         [](TCmdLineParams &p) {
             p.NoSplash = p.ReadOnly = p.FullScreen = p.ShowInvalidObjects = p.ShowSessions = true;
         }},
        {"session mode words and digits", {"sessionmode=DUAL"}, [](TCmdLineParams &p) { p.SessionMode = 2; }},
        {"session mode digit", {"sessionmode=1"}, [](TCmdLineParams &p) { p.SessionMode = 1; }},
        {"later session mode wins, unknown is ignored", {"sessionmode=multi", "sessionmode=4"},
         [](TCmdLineParams &p) { p.SessionMode = 3; }},
        {"connection list off", {"showconnectionlist=no"}, [](TCmdLineParams &p) { p.ShowConnectionList = false; }},
        {"connection list off with another separator", {"ShowConnectionList:N"},
         [](TCmdLineParams &p) { p.ShowConnectionList = false; }},
        {"connection list without value stays on", {"showconnectionlist"}, [](TCmdLineParams &) {}},
        {"nologon then connection list on: the list is back, logon still off", {"nologon", "showconnectionlist=yes"},
         [](TCmdLineParams &p) { p.NoLogon = p.NoLogonRequested = true; }},
        {"connect keeps the value's case", {"Connect=Scott/Tiger@ORCL"},
         [](TCmdLineParams &p) {
             p.Connect = QStringLiteral("Scott/Tiger@ORCL");
             p.NoLogon = p.NoLogonRequested = true;
             p.ShowConnectionList = false;
         }},
        {"values", {"oraclehome=OraHome1", "openobject=hr.Employees", "queryobject=dual"},
         [](TCmdLineParams &p) {
             p.OracleHome = QStringLiteral("OraHome1");
             p.OpenObject = QStringLiteral("hr.Employees");
             p.QueryObject = QStringLiteral("dual");
         }},
        {"unknown argument is ignored", {"whatever"}, [](TCmdLineParams &) {}},
        {"bare missing file does nothing", {missing}, [](TCmdLineParams &) {}},
    };

    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        TCmdLineParams expected;
        c.expect(expected);
        EXPECT_EQ(parse(c.arguments), expected);
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(CommandLineParse, FileArgumentsAndBareFilesOpenWithoutLogon)
{
    TCmdLineParams expected;
    expected.OpenFile = existing;
    expected.NoLogon = true;
    EXPECT_EQ(parse({existing}), expected);
    EXPECT_EQ(parse({QStringLiteral("OPENFILE=") + existing}), expected);

    const TCmdLineParams withFiles =
        parse({QStringLiteral("preffile=") + existing, QStringLiteral("commandfile=") + existing});
    EXPECT_EQ(withFiles.PrefFile, existing);
    EXPECT_EQ(withFiles.CommandFile, existing);
    EXPECT_TRUE(withFiles.NoLogon);
    EXPECT_TRUE(errors.isEmpty());
}

// A file keeps the logon dialogs away only when the program opens it: otherwise the user would be
// left without a file and without a logon.
TEST_F(CommandLineParse, AFileSuppressesTheLogonOnlyWhenSomethingOpensIt)
{
    class Host : public CommandLineHost
    {
    public:
        void setSessionMode(int) override {}
        void setOracleHome(const QString &) override {}
        void connectWithString(const QString &) override {}
        void openFile(const QString &) override {}
        void showInvalidObjects() override {}
        void showSessions() override {}
        bool canOpenFiles() const override { return opens; }
        bool canRunCommandFiles() const override { return runs; }
        bool opens = false;
        bool runs = false;
    };
    const struct
    {
        QStringList arguments;
        bool opens;
        bool runs;
        bool suppressed;
    } cases[] = {
        {{}, true, true, false},
        {{existing}, false, true, false},
        {{existing}, true, false, true},
        {{QStringLiteral("openfile=") + existing}, false, false, false},
        {{QStringLiteral("commandfile=") + existing}, true, false, false},
        {{QStringLiteral("commandfile=") + existing}, false, true, true},
        {{existing, QStringLiteral("nologon")}, false, false, true},
        {{QStringLiteral("connect=demo/demo@Demo"), existing}, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString() + (c.opens ? " opens" : "") + (c.runs ? " runs" : ""));
        Host host;
        host.opens = c.opens;
        host.runs = c.runs;
        EXPECT_EQ(parse(c.arguments).LogonSuppressed(host), c.suppressed);
    }
}

TEST_F(CommandLineParse, MissingFilesAreReportedAndKept)
{
    const QString missing = dir.filePath(QStringLiteral("gone.ini"));
    const TCmdLineParams parsed = parse({QStringLiteral("preffile=") + missing, QStringLiteral("openfile=") + missing,
                                         QStringLiteral("commandfile=") + missing});
    EXPECT_EQ(parsed.PrefFile, missing);
    EXPECT_EQ(parsed.OpenFile, missing);
    EXPECT_EQ(parsed.CommandFile, missing);
    ASSERT_EQ(errors.size(), 3);
    for (const QString &message : std::as_const(errors))
        EXPECT_EQ(message, QStringLiteral("File not found.\n") + missing);
}

} // namespace
