/*
 * Drives a DebugController through whole debugging runs against an in-memory Demo database, then
 * checks the text parsers and the SQL builder that go with it. In the fixture, start() hands both
 * sessions and a script to the controller, step() sends a command, and settle() turns the event
 * loop until the run is stopped or over. Signals land in vectors the tests compare, the database
 * journal shows which statements were sent, and scripted responses stage errors or delays. The
 * controller's time comes from a manual clock that has to be advanced while waiting.
 */
#include "tests/support/TestBackend.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/DebugController.h"
#include "plsql/debug/DebugSessionSql.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "tests/support/GuiTest.h"

#include "platform/oracle/emulator/database/ScriptedResponses.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

using Command = DebugController::Command;
using State = DebugController::State;

// Two Demo sessions, the script's and the debugger's, driven by a controller on a manual clock.
class DebugControllerTest : public ::testing::Test
{
protected:
    // The sessions get logon parameters but no connection here: start() connects the target, and
    // the debugger session is handed to the controller unconnected.
    void SetUp() override
    {
        database = DemoDatabase::createInMemory(QStringLiteral("demo"));
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QStringLiteral("Demo"), database);
        TestBackend::registerEmulator(driver);
        for (OracleSession *session : {&target, &debugger})
            session->setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        QObject::connect(&controller, &DebugController::stopped, [this](const DebugStop &stop) { stops.push_back(stop); });
        QObject::connect(&controller, &DebugController::ended, [this](const DebugRunEnd &end) { ends.push_back(end); });
        QObject::connect(&controller, &DebugController::callFailed, [this](const QString &error) { failures.append(error); });
        QObject::connect(&controller, &DebugController::notice, [this](const QString &text) { notices.append(text); });
    }

    void TearDown() override
    {
        // The order matters. The run is ended first, then the global breakpoints are dropped,
        // since they are toggled through free functions and would otherwise reach the next test.
        // The driver is unregistered last, after the wait for running calls.
        debugOff();
        FreeDMTestWGeneral();
        // Cuts short a target call that may still be running, for instance one held by a staged
        // delay of 600000 ms, which would outlast the 10000 ms wait below.
        target.breakExec();
        EXPECT_TRUE(GuiTest::waitFor([this] { return !controller.hasRunningCalls(); }, 10000));
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    // Starts `script` and returns once it stopped or ended.
    void start(const QString &script)
    {
        // The case tables call start() repeatedly within one test, and a target that is still
        // connected is reused.
        if (!target.isConnected())
            target.connect();
        DebugController::StartRequest request;
        request.target = &target;
        request.debugger = &debugger;
        // The request owns the statement and passes it on when moved into the controller, while
        // the sessions are raw pointers to members of the fixture.
        request.script = std::make_unique<OracleSql>(&target);
        request.script->setSql(script);
        request.serverMajorVersion = 19;
        controller.start(std::move(request));
        settle();
    }

    // Runs the event loop until `condition` holds, moving the clock by `stepMs` whenever as much real
    // time has passed, so that the program's waits keep their order against the server's.
    bool runClockUntil(const std::function<bool()> &condition, int stepMs = 100)
    {
        QElapsedTimer real;
        real.start();
        return GuiTest::waitFor(
            [&] {
                // Tested before the clock moves, so a condition that already holds costs no clock
                // time.
                if (condition())
                    return true;
                // With nothing pending the clock stands still while real time keeps adding up. A
                // wait begun after 250 idle ms therefore gets its first 100 ms at the next poll,
                // and later advances come at least 100 real ms apart. A poll moves the clock by
                // one step however late it comes, so the clock does not overtake real time.
                if (clock.pending() > 0 && real.elapsed() >= stepMs) {
                    clock.advance(stepMs);
                    real.restart();
                }
                return false;
            },
            30000);
    }

    // Until no call of the controller is under way and the run is stopped or over.
    void settle()
    {
        // Stopped is not enough by itself, because the debugger session may still have a call
        // under way for that stop. The target is not asked about there, as its script call stays
        // open while it is held on a line. In Idle the outstanding calls must have returned as
        // well.
        const bool settled = runClockUntil([this] {
            const State state = controller.state();
            return (state == State::Stopped && !controller.isDebuggerBusy()) || (state == State::Idle && !controller.hasRunningCalls());
        });
        // A fatal assertion returns from settle() but not from the test that called it, so the
        // tests check the sizes of stops and ends before indexing them.
        ASSERT_TRUE(settled) << "state " << int(controller.state()) << " " << (ends.empty() ? std::string() : ends.back().error.toStdString())
                             << notices.join(u' ').toStdString() << failures.join(u' ').toStdString();
    }

    // This relies on command() leaving Stopped, or making the debugger busy, before it returns.
    // Otherwise settle() could take the old stop for the new one.
    void step(Command command)
    {
        ASSERT_TRUE(controller.command(command));
        settle();
    }

    // TearDown() calls this too, when the run may already be over; settle() then returns as soon
    // as Idle has no calls left.
    void debugOff()
    {
        controller.debugOff();
        settle();
    }

    // The journal is not cleared by the fixture, so a count covers the whole test up to this
    // moment and not just the last step.
    QStringList journalWith(const QString &part) const
    {
        return database->journal().statements().filter(part, Qt::CaseInsensitive);
    }

    // The anonymous block has neither owner nor name, so a stop on its first line reads ".:1".
    static QString where(const DebugStop &stop) { return stop.owner + u'.' + stop.name + u':' + QString::number(stop.line); }

    std::shared_ptr<EmulatorDatabase> database;
    OracleSession target;
    OracleSession debugger;
    ManualDebugClock clock;
    // Has to be declared after the clock it is built on. Members are destroyed in reverse, so the
    // controller also goes before the clock and both sessions.
    DebugController controller{clock};
    // The case loops clear stops and ends themselves, while failures and notices pile up over a
    // whole test.
    std::vector<DebugStop> stops;
    std::vector<DebugRunEnd> ends;
    QStringList failures;
    QStringList notices;
};

// The call sits on the block's single line, so stepping over it or out of it leaves no further
// line to stop on.
const QString kPrintDepartment = QStringLiteral("begin print_department(50); end;");

} // namespace

// Each command sequence from the stop on the script line: where it stops and how deep the stack is.
TEST_F(DebugControllerTest, CommandsStopWhereTheServerSays)
{
    struct Case
    {
        const char *what;
        std::vector<Command> commands;
        QStringList stopsAfter; // unit and line after each command
        // Runs parallel to stopsAfter. Inside the procedure the depth is 2: its own frame and the
        // block's.
        std::vector<size_t> stackRows;
        // When true, the last command has no entry in stopsAfter: "into, out" sends two commands
        // and expects one stop.
        bool endsRun;
    };
    const Case cases[] = {
        {"into, over, over", {Command::StepInto, Command::StepOver, Command::StepOver},
         {"DEMO.PRINT_DEPARTMENT:4", "DEMO.PRINT_DEPARTMENT:5", "DEMO.PRINT_DEPARTMENT:6"}, {2, 2, 2}, false},
        {"into, out", {Command::StepInto, Command::StepOut}, {"DEMO.PRINT_DEPARTMENT:4"}, {2}, true},
        {"over the call", {Command::StepOver}, {}, {}, true},
        {"run to the end", {Command::Run}, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stops.clear();
        ends.clear();
        start(kPrintDepartment);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(where(stops.front()), QStringLiteral(".:1"));
        EXPECT_EQ(stops.front().callStack.size(), 1u);
        for (const Command command : c.commands)
            step(command);
        // The extra one is the stop on the script line that start() itself produced.
        ASSERT_EQ(stops.size(), c.stopsAfter.size() + 1);
        for (qsizetype i = 0; i < c.stopsAfter.size(); ++i) {
            EXPECT_EQ(where(stops.at(size_t(i) + 1)), c.stopsAfter.at(i));
            EXPECT_EQ(stops.at(size_t(i) + 1).callStack.size(), c.stackRows.at(size_t(i)));
        }
        // A case that is still held inside the procedure is ended by hand, so that both kinds of
        // case reach the checks below with one recorded end.
        if (!c.endsRun)
            debugOff();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(controller.state(), State::Idle);
        EXPECT_FALSE(ends.front().startFailed);
        if (c.endsRun) {
            EXPECT_EQ(ends.front().error, QString());
        }
        EXPECT_FALSE(debugger.isConnected()) << "the debugger session is the run's only";
    }
}

TEST_F(DebugControllerTest, BreakpointsAreSentOnceAndGlobalsFollowTheirList)
{
    const QString script = QStringLiteral("begin\n  print_department(50);\n\n  print_department(60);\nend;");
    const QObject scriptEditor;
    TBreakPointsListWj &own = controller.breakPoints();
    // Toggling the same line for the same editor a second time removes the breakpoint again.
    own.Toggle(3, &scriptEditor);
    own.Toggle(3, &scriptEditor); // twice: nothing to send
    const QObject unitEditor;
    own.Toggle(2, &unitEditor, wjProcedure, QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT")); // its BEGIN
    ToggleGlobBreakPoint(QStringLiteral("PROCEDURE"), QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 5);

    start(script);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(own.size(), 1) << "the twice toggled line is gone";
    EXPECT_TRUE(own.at(0).bErrPlace) << "the server refused the BEGIN line";
    EXPECT_EQ(journalWith(QStringLiteral("set_breakpoint")).size(), 2) << "the refused line and the global";

    // The first Run stops in the call for 50, the second in the call for 60. With the stop on the
    // script line that makes three.
    step(Command::Run);
    step(Command::Run);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(where(stops.at(1)), QStringLiteral("DEMO.PRINT_DEPARTMENT:6"));
    EXPECT_EQ(where(stops.at(2)), QStringLiteral("DEMO.PRINT_DEPARTMENT:6")) << "its second call";
    EXPECT_EQ(journalWith(QStringLiteral("set_breakpoint")).size(), 2) << "the global is set once per run";
    const auto listed = std::count_if(stops.back().breakpoints.begin(), stops.back().breakpoints.end(),
                                      [](const DebugBreakpointRow &row) { return row.Name == u"PRINT_DEPARTMENT"; });
    EXPECT_EQ(listed, 1);

    // The same arguments as before take the global out of the list while the run is stopped. The
    // next Run has to carry the deletion to the server, and with no call left in the script it
    // runs to the end.
    ToggleGlobBreakPoint(QStringLiteral("PROCEDURE"), QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 5);
    step(Command::Run);
    EXPECT_EQ(journalWith(QStringLiteral("delete_breakpoint")).size(), 1) << "the removed global is deleted";
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front().error, QString()) << "the run went on to its end";
}

TEST_F(DebugControllerTest, GridActionsChangeTheServersBreakpoints)
{
    const QString script = QStringLiteral("begin\n  print_department(50);\n  print_department(60);\nend;");
    ToggleGlobBreakPoint(QStringLiteral("PROCEDURE"), QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 5);
    start(script);
    step(Command::Run);
    ASSERT_EQ(stops.size(), 2u);
    // Held by reference across the calls below, so the list must keep this element until the last
    // use.
    const TGlobBreakPointWj &global = DMTestWGeneral()->GlobBreakPoints.at(0);
    ASSERT_TRUE(controller.setGlobalEnabled(global, false));
    // The state stays Stopped throughout the change, so here it is the debugger's busy flag that
    // settle() waits on.
    settle();
    EXPECT_TRUE(controller.isGlobalDisabled(global));
    step(Command::Run);
    EXPECT_EQ(stops.size(), 2u) << "the disabled breakpoint is passed";
    ASSERT_EQ(ends.size(), 1u);
}

// A start that fails at any of its steps ends the run with the error; nothing is left waiting.
TEST_F(DebugControllerTest, AFailedStartEndsTheRunWithItsError)
{
    const struct
    {
        const char *pattern;
        // Failing to switch debugging on counts as a failed start. The other three cases also end
        // the run with the error, but with this flag false.
        bool startFailed;
    } cases[] = {
        {"set_breakpoint", false},
        {"dbms_debug\\.debug_on", true},
        {"attach_session", false},
        {"breakflags", false},
    };
    const QObject scriptEditor;
    // Without a breakpoint of its own the script would give the first case no set_breakpoint
    // statement to fail on. It is toggled once, before the loop, and serves all four cases.
    controller.breakPoints().Toggle(1, &scriptEditor);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        ends.clear();
        stops.clear();
        ScriptedResponse failure;
        failure.pattern = QRegularExpression(QString::fromLatin1(c.pattern), QRegularExpression::CaseInsensitiveOption);
        failure.errorCode = 20001;
        failure.errorText = QStringLiteral("staged failure");
        // One failure is enough: later statements that match the pattern get their normal answer,
        // so ending the run is not disturbed.
        failure.times = 1;
        database->responses().add(failure);
        start(QStringLiteral("begin\n  print_department(50);\nend;"));
        settle();
        EXPECT_TRUE(stops.empty());
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_TRUE(ends.front().error.contains(QStringLiteral("ORA-20001"))) << ends.front().error.toStdString();
        EXPECT_EQ(ends.front().startFailed, c.startFailed);
        EXPECT_FALSE(controller.hasRunningCalls());
        // Drops a response that was not used up, which could otherwise fail a statement of the
        // next case.
        database->responses().clear();
    }
}

// After Break the target session does not leave debugging: the clock ends the wait, the session is
// left to its call and given back when the call returns.
TEST_F(DebugControllerTest, ATargetStuckAfterBreakIsLeftByTheClock)
{
    std::vector<OracleSession *> left;
    std::vector<OracleSession *> returned;
    QObject::connect(&controller, &DebugController::targetSessionLeft, [&left](OracleSession *session) { left.push_back(session); });
    QObject::connect(&controller, &DebugController::leftTargetReturned, [&returned](OracleSession *session) { returned.push_back(session); });
    start(kPrintDepartment);
    ASSERT_EQ(stops.size(), 1u);
    ScriptedResponse stuck;
    stuck.pattern = QRegularExpression(QStringLiteral("dbms_debug\\.debug_off"), QRegularExpression::CaseInsensitiveOption);
    // Far longer than any wait in the test, so the call can end only by being broken off.
    stuck.delayMs = 600000;
    stuck.times = 1;
    database->responses().add(stuck);
    // Called on the controller directly. The fixture's debugOff() would go on to settle(), which
    // wants no running calls in Idle and would time out on the stuck one.
    controller.debugOff();
    ASSERT_TRUE(runClockUntil([this] { return !ends.empty(); }, DebugController::kReleaseRepeatMs));
    // Shows that the deadline ended the wait and not an answer from the server.
    EXPECT_GE(clock.now(), DebugController::kReleaseDeadlineMs);
    EXPECT_TRUE(ends.front().targetLeft);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(left, std::vector<OracleSession *>{&target});
    // The run is over for the controller while the debug_off call is still open on the target.
    // Until leftTargetReturned arrives the session is not free for other work.
    EXPECT_TRUE(controller.hasRunningCalls());
    target.breakExec();
    ASSERT_TRUE(GuiTest::waitFor([&returned] { return !returned.empty(); }));
    EXPECT_EQ(returned, std::vector<OracleSession *>{&target});
    EXPECT_FALSE(controller.hasRunningCalls());
}

TEST(DebugListingsTest, CallStackRowsAreCappedAndMatchedInReverse)
{
    QStringList listing;
    // The entries run from the bottom frame up, starting with an empty pair for the anonymous
    // block, while the listing runs from the top frame down.
    QString entries = QStringLiteral(";\n");
    for (int depth = 150; depth > 1; --depth)
        listing.append(QStringLiteral("%1: DEMO.UNIT%1 [Line %2]").arg(depth).arg(depth % 7));
    listing.append(QStringLiteral("1: <anonymous> [Line 1]"));
    for (int depth = 2; depth <= 150; ++depth)
        entries += QStringLiteral("DEMO;UNIT%1\n").arg(depth);
    const std::vector<DebugCallStackRow> rows = CallStackRows(listing.join(u'\n'), entries);
    // The cap keeps the innermost frames: 150 down to 52 makes 99 rows. Matching has to start from
    // the far end of the entries, or UNIT150 would be paired with the block. Its line is 150 % 7 =
    // 3.
    ASSERT_EQ(rows.size(), 99u);
    EXPECT_EQ(std::make_tuple(rows.front().Lines, rows.front().Owner, rows.front().Name, rows.front().Line),
              std::make_tuple(QStringLiteral("150: DEMO.UNIT150 [Line 3]"), QStringLiteral("DEMO"), QStringLiteral("UNIT150"), 3));
    EXPECT_EQ(rows.back().Name, QStringLiteral("UNIT52"));
}

// Listings as the server gives them, against the grid's rows (text, owner, name, line).
TEST(DebugListingsTest, CallStackListingsGiveOneRowPerFrameNamingItsUnitOnce)
{
    using Row = std::tuple<QString, QString, QString, int>;
    const struct
    {
        const char *what;
        QString listing;
        // One "owner;name" pair per frame, bottom frame first. Without any entries no row is made,
        // even when the listing has a line.
        QString entries;
        std::vector<Row> rows;
    } cases[] = {
        {"stored units under a block",
         QStringLiteral("3: DEMO.PRINT_DEPARTMENT [Line 7]\n2: DEMO.EMP_PKG [Line 11]\n1: <anonymous> [Line 2]"),
         QStringLiteral(";\nDEMO;EMP_PKG\nDEMO;PRINT_DEPARTMENT\n"),
         {Row{QStringLiteral("3: DEMO.PRINT_DEPARTMENT [Line 7]"), QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 7},
          Row{QStringLiteral("2: DEMO.EMP_PKG [Line 11]"), QStringLiteral("DEMO"), QStringLiteral("EMP_PKG"), 11},
          Row{QStringLiteral("1: <anonymous> [Line 2]"), QString(), QString(), 2}}},
        {"the anonymous block alone", QStringLiteral("1: <anonymous> [Line 4]"), QStringLiteral(";\n"),
         {Row{QStringLiteral("1: <anonymous> [Line 4]"), QString(), QString(), 4}}},
        {"a heading line and a trailing line break",
         QStringLiteral("----- PL/SQL Call Stack -----\n2: DEMO.P [Line 4]\n1: <anonymous> [Line 1]\n"), QStringLiteral(";\nDEMO;P\n"),
         {Row{QStringLiteral("2: DEMO.P [Line 4]"), QStringLiteral("DEMO"), QStringLiteral("P"), 4},
          Row{QStringLiteral("1: <anonymous> [Line 1]"), QString(), QString(), 1}}},
        {"a listing line without its unit gets the entry's name",
         QStringLiteral("[Line 9]\r\n[Line 1]\r\n"), QStringLiteral(";\nDEMO;Q\n"),
         {Row{QStringLiteral("DEMO.Q [Line 9]"), QStringLiteral("DEMO"), QStringLiteral("Q"), 9},
          Row{QStringLiteral("[Line 1]"), QString(), QString(), 1}}},
        {"no entries read", QStringLiteral("1: <anonymous> [Line 1]"), QString(), {}},
    };
    // Flattening the rows into tuples lets a single comparison cover their number, order and
    // fields.
    for (const auto &c : cases) {
        std::vector<Row> rows;
        for (const DebugCallStackRow &row : CallStackRows(c.listing, c.entries))
            rows.emplace_back(row.Lines, row.Owner, row.Name, row.Line);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(DebugListingsTest, BreakpointRowsNameTheirTypesAndHideDuplicates)
{
    // A record holds type code, owner, name, line and status. The fourth repeats the first and is
    // left out, so five records give four rows.
    const std::vector<DebugBreakpointRow> rows = BreakpointRows(QStringLiteral("7;DEMO;P;4;1\n0;;;6;1\n11;DEMO;EMP_PKG;9;0\n"
                                                                              "7;DEMO;P;4;1\n99;DEMO;Q;2;17\n"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::make_tuple(rows.at(0).Type, rows.at(0).Line, rows.at(0).StatusCh), std::make_tuple(QStringLiteral("procedure"), QStringLiteral("4"), true));
    EXPECT_EQ(rows.at(1).Type, QStringLiteral("cursor"));
    EXPECT_EQ(std::make_tuple(rows.at(2).Type, rows.at(2).StatusCh), std::make_tuple(QStringLiteral("package body"), false));
    // The line before is the hidden duplicate with code 7, not the package body shown in the row
    // above, so a record that gives no row still sets the type carried forward.
    EXPECT_EQ(rows.at(3).Type, QStringLiteral("procedure")) << "an unknown code keeps the type of the line before";
    EXPECT_TRUE(rows.at(3).StatusCh);
}

// The first text holds lengths and the second the joined values, each behind a leading "!".
// Lengths 1, -1, 0, 3, 1 cut "axyzq" into "a", NULL, an empty string, "xyz" and "q", which are
// dealt out two to a row.
TEST(DebugSessionSqlTest, RowsComeBackByPositionNullsKeptAndTheLastRowTakesWhatIsLeft)
{
    // Two columns: "a", NULL | "", "xyz" | "q" (incomplete last row).
    const QList<DriverRow> rows = DebugQueryRows(QStringLiteral("!1;-1;0;3;1;"), QStringLiteral("!axyzq"), 2);
    ASSERT_EQ(rows.size(), 3);
    // NULL comes back as an invalid QVariant and an empty text as a string, so the two stay
    // distinguishable.
    EXPECT_EQ(rows.at(0), (DriverRow{QStringLiteral("a"), QVariant()}));
    EXPECT_EQ(rows.at(1), (DriverRow{QString(), QStringLiteral("xyz")}));
    EXPECT_EQ(rows.at(2), (DriverRow{QStringLiteral("q")}));

    // Both columns are called N on purpose: the block fetches into v1 and v2 by position, so equal
    // names do not clash.
    ColumnInfo text;
    text.name = QStringLiteral("N");
    ColumnInfo clob;
    clob.name = QStringLiteral("N");
    clob.typeName = QStringLiteral("CLOB");
    const QString block = DebugQueryBlock(QStringLiteral("select 1 n, c n from t -- note\n;"), {text, clob});
    // The semicolon of the query is replaced by one on a line of its own, where a trailing "--"
    // comment cannot swallow it.
    EXPECT_TRUE(block.contains(QStringLiteral("\nselect 1 n, c n from t -- note\n  ;\n"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("fetch c into v1, v2;")));
    // The offset from the end of p gives each column its slot, the last column taking the last
    // one. Both values are cut to 1000 characters, but dbms_lob.substr takes the amount before the
    // offset, the reverse of substr.
    EXPECT_TRUE(block.contains(QStringLiteral("p(p.count - 1) := substr(v1, 1, 1000);")));
    EXPECT_TRUE(block.contains(QStringLiteral("p(p.count - 0) := sys.dbms_lob.substr(v2, 1000, 1);")));
}
