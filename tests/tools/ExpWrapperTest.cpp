/*
 * Checks the export wrapper from its text helpers up to whole runs. The fixture builds parameters
 * that point at a stub script in place of exp, and the script's records tell which arguments,
 * environment and parameter file the process received. A run's result comes with the finished
 * signal: an empty text for success, otherwise the failure. Questions go to an installed message
 * handler that notes them and gives the fixture's answer. Throughout, the password must stay off
 * the command line and no parameter file may outlive its export.
 */
#include "core/files/TempDir.h"
#include "core/messages/Messages.h"
#include "tests/support/GuiTest.h"
#include "tests/tools/ExpStub.h"
#include "tools/export/TBatFile.h"
#include "tools/export/TExpWrapper.h"

#include <QProcess>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(ExpWrapperTest, ParameterFileTextsAndTheirErrors)
{
    EXPECT_EQ(ExpLogFileName(QStringLiteral("/d/emp.dmp")), QStringLiteral("/d/emp.log"));
    // The dot belongs to the folder, so ".log" is appended; cutting at the last dot would give
    // "/d.log".
    EXPECT_EQ(ExpLogFileName(QStringLiteral("/d.x/emp")), QStringLiteral("/d.x/emp.log"));
    EXPECT_EQ(ExpLogFileName(QString()), QString());
    EXPECT_EQ(ExpQueryClause(QStringLiteral("  ")), QString());
    EXPECT_EQ(ExpQueryClause(QStringLiteral("id = 1")), QStringLiteral("where id = 1"));
    EXPECT_EQ(ExpQueryClause(QStringLiteral("Where id = 1")), QStringLiteral("Where id = 1"));
    // The keyword counts only as a whole word: "whereabouts" starts with the same five letters and
    // still gets its "where".
    EXPECT_EQ(ExpQueryClause(QStringLiteral("whereabouts = 1")), QStringLiteral("where whereabouts = 1"));

    TBatFile odd;
    // Arguments come as name and value pairs, so a lone name is an error.
    EXPECT_THROW(odd.AddExec(QStringLiteral("exp"), {QStringLiteral("ROWS")}), EBatFile);
    TBatFile both;
    // A value holding double quotes is wrapped in single ones; with both kinds inside, neither can
    // enclose it.
    EXPECT_THROW(both.AddExec(QStringLiteral("exp"), {QStringLiteral("QUERY"), QStringLiteral("where \"A\" = 'x'")}),
                 EBatFile);
    TBatFile file;
    // Three pairs go in and one line comes out: the line break in QUERY turns into a blank, EMPTY
    // is dropped for having no value and "x" for having no name.
    file.AddExec(QStringLiteral("exp"), {QStringLiteral("QUERY"), QStringLiteral("where a = 1\nand b = 2"),
                                         QStringLiteral("EMPTY"), QString(), QString(), QStringLiteral("x")});
    EXPECT_EQ(file.lines(), QStringList{QStringLiteral("QUERY=\"where a = 1 and b = 2\"")});
}

class ExpRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The export inherits this process's environment, so a value set on the machine would
        // spoil the "<unset>" the stub is expected to record.
        qunsetenv("NLS_LANG");
        // The answer is read when the question is asked, so a test may change it between runs.
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return answer;
        });
    }
    // The handler holds a pointer to this fixture and must be gone before the fixture is.
    void TearDown() override { Messages::install({}); }

    // The program lies in the stub's own temporary folder, so the stub has to live until the run
    // has ended. The dump goes to the fixture's folder, which all runs of a test share.
    ExpParameters parameters(const StubExp &stub) const
    {
        ExpParameters p;
        p.User = QStringLiteral("demo");
        p.Password = QStringLiteral("s3cret");
        p.DB = QStringLiteral("Demo");
        p.Tables = QStringLiteral("DEMO.EMPLOYEES");
        p.DumpFileName = out.filePath(QStringLiteral("emp.dmp"));
        p.ExpFileName = stub.program();
        return p;
    }

    // Runs the export to its end; the failure it finished with.
    QString run(TExpWrapper &wrapper)
    {
        // wait() counts only signals that arrive while it runs, so even a program that cannot
        // start has to report its end after StartExport() has returned. "<no end>" keeps a missing
        // signal apart from the empty text of success.
        QSignalSpy finished(&wrapper, &TExpWrapper::finished);
        EXPECT_TRUE(wrapper.StartExport());
        EXPECT_TRUE(finished.wait(20000));
        return finished.isEmpty() ? QStringLiteral("<no end>") : finished.first().first().toString();
    }

    QTemporaryDir out;
    QStringList messages;
    // Yes by default: cases that share one dump name find the dump of an earlier case and are
    // asked about overwriting it.
    int answer = mrYes;
};

TEST_F(ExpRunTest, ParameterFileHoldsTheLogonAndTheProcessOnlyItsName)
{
    struct Case
    {
        const char *name;
        std::function<void(ExpParameters &)> change;
        QStringList expectedLines; // lines that differ from the base, NAME=value
        QStringList absent;        // parameter names that must not be there
        QString nls;
    };
    const QString dump = out.filePath(QStringLiteral("emp.dmp"));
    const Case cases[] = {
        {"base", [](ExpParameters &) {},
         {QStringLiteral("USERID=demo/s3cret@Demo"), QStringLiteral("FILE=\"%1\"").arg(dump),
          QStringLiteral("LOG=\"%1\"").arg(out.filePath(QStringLiteral("emp.log"))),
          QStringLiteral("TABLES=(DEMO.EMPLOYEES)"), QStringLiteral("BUFFER=4096"), QStringLiteral("ROWS=Y"),
          QStringLiteral("COMPRESS=N")},
         {QStringLiteral("QUERY")}, QStringLiteral("<unset>")},
        {"where with blanks", [](ExpParameters &p) { p.Query = QStringLiteral("salary > 1000 and job = 'X'"); },
         {QStringLiteral("QUERY=\"where salary > 1000 and job = 'X'\"")}, {}, QStringLiteral("<unset>")},
        {"where already with the keyword", [](ExpParameters &p) { p.Query = QStringLiteral("WHERE id = 1"); },
         {QStringLiteral("QUERY=\"WHERE id = 1\"")}, {}, QStringLiteral("<unset>")},
        {"where naming a quoted column", [](ExpParameters &p) { p.Query = QStringLiteral("\"Id\" = 1"); },
         {QStringLiteral("QUERY='where \"Id\" = 1'")}, {}, QStringLiteral("<unset>")},
        {"three tables in order, switches",
         [](ExpParameters &p) {
             p.Tables = QStringLiteral("DEMO.B, DEMO.A, DEMO.C");
             // Given in units of 1024 bytes: 64 is written as BUFFER=65536.
             p.Buffer = 64;
             p.Rows = false;
             p.Grants = true;
             p.Triggers = true;
         },
         {QStringLiteral("TABLES=(DEMO.B, DEMO.A, DEMO.C)"), QStringLiteral("BUFFER=65536"), QStringLiteral("ROWS=N"),
          QStringLiteral("GRANTS=Y"), QStringLiteral("TRIGGERS=Y")},
         {}, QStringLiteral("<unset>")},
        {"dump without extension", [this](ExpParameters &p) { p.DumpFileName = out.filePath(QStringLiteral("emp")); },
         {QStringLiteral("LOG=\"%1\"").arg(out.filePath(QStringLiteral("emp.log")))}, {}, QStringLiteral("<unset>")},
        {"NLS_LANG in the environment",
         [](ExpParameters &p) { p.NLSLang = QStringLiteral("american_america.we8mswin1252"); }, {}, {QStringLiteral("NLS_LANG")},
         QStringLiteral("american_america.we8mswin1252")},
    };
    // The full sequence of names. It is compared as a whole, so a missing, additional or misplaced
    // parameter fails, even one that no case lists.
    const QStringList order = {QStringLiteral("USERID"),      QStringLiteral("FILE"),       QStringLiteral("LOG"),
                               QStringLiteral("TABLES"),      QStringLiteral("QUERY"),      QStringLiteral("BUFFER"),
                               QStringLiteral("COMPRESS"),    QStringLiteral("CONSTRAINTS"), QStringLiteral("CONSISTENT"),
                               QStringLiteral("DIRECT"),      QStringLiteral("GRANTS"),     QStringLiteral("INDEXES"),
                               QStringLiteral("ROWS"),        QStringLiteral("TRIGGERS")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new stub for each case, so that no record can stem from an earlier run.
        StubExp stub;
        ExpParameters p = parameters(stub);
        c.change(p);
        TExpWrapper wrapper(p);
        EXPECT_EQ(run(wrapper), QString());
        // The stub writes one argument to a line, so one line means the parameter file is all that
        // the process list can show.
        const QStringList argv = stub.record("argv").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(argv.size(), 1);
        EXPECT_TRUE(argv.first().startsWith(QStringLiteral("PARFILE=") + GetTempDir())) << argv.first().toStdString();
        EXPECT_FALSE(argv.first().contains(QLatin1String("s3cret")));
        // Only the owner may read or write the file, which holds the password. The stub notes the
        // mode during the run because the file is gone afterwards.
        EXPECT_EQ(stub.record("mode").trimmed(), QStringLiteral("600"));
        EXPECT_EQ(stub.record("nls"), c.nls);
        const QStringList lines = stub.record("par").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &expected : c.expectedLines)
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join('\n').toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(stub.record("par").contains(name + QLatin1Char('='))) << name.toStdString();
        // Cut at the first equals sign, so a condition such as "WHERE id = 1" in the value does
        // not disturb the name.
        QStringList names;
        for (const QString &line : lines)
            names.append(line.section(QLatin1Char('='), 0, 0));
        // QUERY is the one optional line; without a condition it is left out instead of written
        // empty.
        QStringList expectedOrder = order;
        if (!names.contains(QStringLiteral("QUERY")))
            expectedOrder.removeOne(QStringLiteral("QUERY"));
        EXPECT_EQ(names, expectedOrder);
        // "PARFILE=" has eight characters; the path follows it.
        EXPECT_FALSE(QFile::exists(argv.first().mid(8))) << "parameter file left behind";
    }
}

TEST_F(ExpRunTest, EndsZipOnlyAfterSuccessAndNeverLeaveTheParameterFile)
{
    struct Case
    {
        const char *name;
        int exitCode;
        bool missingProgram;
        QString failure; // a part of it; empty for success
    };
    const Case cases[] = {
        {"success", 0, false, {}},
        {"non-zero exit", 1, false, QStringLiteral("ended with exit code 1.")},
        {"cannot start", 0, true, QStringLiteral("Cannot start")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StubExp stub(c.exitCode);
        ExpParameters p = parameters(stub);
        p.Zip = true;
        if (c.missingProgram)
            p.ExpFileName = out.filePath(QStringLiteral("no-such-exp"));
        const QString zip = p.DumpFileName + QStringLiteral(".zip");
        // The cases share a folder, so the zip of the successful case would otherwise still be
        // there when the failing ones check that none exists.
        QFile::remove(zip);
        TExpWrapper wrapper(p);
        QString said;
        QObject::connect(&wrapper, &TExpWrapper::output, [&said](const QString &text) { said += text; });
        const QString failure = run(wrapper);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(failure, QString());
            EXPECT_TRUE(said.contains(QLatin1String("Export terminated"))) << said.toStdString();
            QProcess unzip;
            // -Z1 lists bare entry names, one to a line, so equality means that the dump is the
            // sole entry and is stored without its folder. The unzip program must be installed.
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
            ASSERT_TRUE(unzip.waitForFinished(10000));
            EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).trimmed(), QStringLiteral("emp.dmp"));
            EXPECT_TRUE(QFile::exists(p.DumpFileName)) << "the dump stays";
        } else {
            EXPECT_TRUE(failure.contains(c.failure)) << failure.toStdString();
            EXPECT_FALSE(QFile::exists(zip));
        }
        EXPECT_EQ(leftParameterFiles(), QStringList());
    }
}

TEST_F(ExpRunTest, ExistingDumpIsReplacedOnlyOnYesAndBreakEndsTheRun)
{
    StubExp stub;
    ExpParameters p = parameters(stub);
    QFile existing(p.DumpFileName);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("older dump");
    existing.close();

    answer = mrNo;
    TExpWrapper refused(p);
    QSignalSpy finished(&refused, &TExpWrapper::finished);
    EXPECT_FALSE(refused.StartExport());
    // Comparing the whole list also proves that the question came just once.
    EXPECT_EQ(messages, QStringList{QStringLiteral("File %1 exists, overwrite?").arg(p.DumpFileName)});
    EXPECT_EQ(readFileText(p.DumpFileName), QStringLiteral("older dump"));
    EXPECT_FALSE(stub.ran());
    // A refused start is told by the return value alone; a caller that waited for finished would
    // wait in vain.
    EXPECT_TRUE(finished.isEmpty());

    answer = mrYes;
    TExpWrapper replaced(p);
    EXPECT_EQ(run(replaced), QString());
    EXPECT_EQ(readFileText(p.DumpFileName), QStringLiteral("dump data"));

    // The sleep comes after the records and the dump are written and outlasts the ten seconds
    // allowed below, so an end in time is owed to Break().
    StubExp slow(0, QStringLiteral("sleep 30"));
    TExpWrapper broken(parameters(slow));
    QSignalSpy brokenEnd(&broken, &TExpWrapper::finished);
    ASSERT_TRUE(broken.StartExport());
    // argv is the first thing the script writes, so from here Break() meets a running process, not
    // one still starting.
    ASSERT_TRUE(GuiTest::waitFor([&slow] { return slow.ran(); }, 10000));
    broken.Break();
    ASSERT_TRUE(brokenEnd.wait(10000));
    EXPECT_TRUE(brokenEnd.first().first().toString().contains(QLatin1String("broken off")));
    EXPECT_EQ(leftParameterFiles(), QStringList());
}

TEST_F(ExpRunTest, ShownCommandsMaskThePasswordAndWriteNothing)
{
    StubExp stub;
    ExpParameters p = parameters(stub);
    p.NLSLang = QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
    // Only the text is built, without StartExport(): the environment line, the command, then the
    // parameter lines.
    const QString shown = TExpWrapper(p).CreateExportFile();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("NLS_LANG=AMERICAN_AMERICA.AL32UTF8\n") + stub.program()
                                 + QStringLiteral(" PARFILE=")))
        << shown.toStdString();
    // Eight asterisks stand for a password of six characters, so the mask does not give away its
    // length.
    EXPECT_TRUE(shown.contains(QStringLiteral("\nUSERID=demo/********@Demo\n")));
    EXPECT_FALSE(shown.contains(QLatin1String("s3cret")));
    EXPECT_FALSE(stub.ran());
    EXPECT_EQ(leftParameterFiles(), QStringList());
}

} // namespace
