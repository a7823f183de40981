#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"

#include <future>
#include <thread>

namespace {

// The debugger's texts as the test window sends them.
const char *const kDebugOn = "begin\n  :id := sys.dbms_debug.initialize;\n  sys.dbms_debug.set_timeout_behaviour(sys.dbms_debug.retry_on_timeout);\n"
                             "  sys.dbms_debug.debug_on;\nend;";

const char *const kAttach =
    "declare\n  runtime_info sys.dbms_debug.runtime_info;\nbegin\n  sys.dbms_debug.default_timeout := 5;\n"
    "  runtime_info.program.namespace := null;\n  runtime_info.program.name := null;\n  runtime_info.program.owner := null;\n"
    "  runtime_info.program.dblink := null;\n  runtime_info.line# := null;\n  runtime_info.terminated := null;\n"
    "  runtime_info.breakpoint := null;\n  runtime_info.stackdepth := null;\n  runtime_info.interpreterdepth := null;\n"
    "  runtime_info.reason := null;\n  sys.dbms_debug.attach_session(debug_session_id => :debug_session_id);\n"
    "  :sync_result := sys.dbms_debug.synchronize(run_info => runtime_info,\n"
    "                                             info_requested => sys.dbms_debug.info_getStackDepth +\n"
    "                                                               sys.dbms_debug.info_getLineInfo +\n"
    "                                                               sys.dbms_debug.info_getBreakpoint);\n"
    "  :program_namespace := runtime_info.program.namespace;\n  :program_name := runtime_info.program.name;\n"
    "  :program_owner := runtime_info.program.owner;\n  :program_dblink := runtime_info.program.dblink;\n"
    "  :line# := runtime_info.line#;\n  :terminated := runtime_info.terminated;\n  :breakpoint := runtime_info.breakpoint;\n"
    "  :stackdepth := runtime_info.stackdepth;\n  :interpreterdepth := runtime_info.interpreterdepth;\n"
    "  :reason := runtime_info.reason;\n  sys.dbms_debug.default_timeout := 3600;\nend;";

const char *const kSynchContinue =
    "declare\n  s integer;\n  r sys.dbms_debug.runtime_info;\nbegin\n  sys.dbms_debug.default_timeout := 1;\n"
    "  r.program.namespace := :program_namespace;\n  r.program.name := :program_name;\n  r.program.owner := :program_owner;\n"
    "  r.program.dblink := :program_dblink;\n  r.line# := :line;\n  r.terminated := :terminated;\n  r.breakpoint := :breakpoint;\n"
    "  r.stackdepth := :stackdepth;\n  r.interpreterdepth := :interpreterdepth;\n  r.reason := :reason;\n  if :do_sync = 1 then\n"
    "    s := sys.dbms_debug.synchronize(run_info => r,\n                                    info_requested => sys.dbms_debug.info_getStackDepth +\n"
    "                                    sys.dbms_debug.info_getLineInfo +\n                                    sys.dbms_debug.info_getBreakpoint);\n"
    "  end if;\n  :cont_result := sys.dbms_debug.continue(run_info => r,\n                                          breakflags => :breakflags,\n"
    "                                          info_requested => sys.dbms_debug.info_getStackDepth +\n"
    "                                                            sys.dbms_debug.info_getLineInfo +\n"
    "                                                            sys.dbms_debug.info_getBreakpoint);\n"
    "  :program_namespace := r.program.namespace;\n  :program_name := r.program.name;\n  :program_owner := r.program.owner;\n"
    "  :program_dblink := r.program.dblink;\n  :line := r.line#;\n  :terminated := r.terminated;\n  :breakpoint := r.breakpoint;\n"
    "  :stackdepth := r.stackdepth;\n  :interpreterdepth := r.interpreterdepth;\n  :reason := r.reason;\n"
    "  sys.dbms_debug.default_timeout := 3600;\nend;";

const char *const kAddBreakpoint = "declare\n  p sys.dbms_debug.program_info;\nbegin\n  p.namespace := :ns;\n  p.owner := :o;\n  p.name := :n;\n"
                                   "  p.dblink := :d;\n  :r := sys.dbms_debug.set_breakpoint(program => p,\n"
                                   "                                      line# => :l,\n                                      breakpoint# => :b);\nend;";

const char *const kAllBreakpoints =
    "declare\n  k integer;\n  j integer;\n  p sys.dbms_debug.breakpoint_info;\n  b sys.dbms_debug.breakpoint_table;\nbegin\n  begin\n"
    "    sys.dbms_debug.show_breakpoints(b);\n  exception\n    when others then null;\n  end;\n  :o := '';\n  k := b.first;\n  j := 0;\n"
    "  while k is not null loop\n    p := b(k);\n"
    "    :o := :o || p.LibunitType || ';' || p.Owner || ';' || p.name || ';' || p.Line# || ';' || p.Status || chr(10);\n"
    "    k := b.next(k);\n    j := j + 1;\n  end loop;\nend;";

const char *const kGetValue = "declare\n  r1 integer;\nbegin\n  loop\n    :r := sys.dbms_debug.get_value(:vn, :f, :v, :fmt);\n\n"
                              "    if :f = 0 then\n      r1 := :r;\n    end if;\n\n    exit when (:r in (0, 1, 32)) or :f = 9;\n\n"
                              "    :f := :f + 1;\n  end loop;\n\n  if :r != 0 then\n    :r := r1;\n  end if;\nend;";

const char *const kGetValue2 = "declare\n  h sys.dbms_debug.program_info;\nbegin\n  h.owner := :o;\n  h.name  := :n;\n  h.namespace := :ns;\n"
                               "  :r := sys.dbms_debug.get_value(:vn, h, :v, :fmt);\nend;";

const char *const kGetIndexes = "declare\n  t sys.dbms_debug.index_table;\nbegin\n  :v:='';\n  :r:=sys.dbms_debug.get_indexes(:vn,0,null,t);\n"
                                "  if :r = 0 and t is not null then\n    for i in 1..t.count loop\n      :v:=:v||t(i)||';';\n    end loop;\n"
                                "  end if;\nend;";

const char *const kSetValue = "declare\n  i integer;\n  r1 integer;\nbegin\n  i := 0;\n  loop\n"
                              "    :r := sys.dbms_debug.set_value(frame# => :fr,\n                                   assignment_statement => :ast);\n"
                              "    if i = 0 then\n      r1 := :r;\n    end if;\n    exit when (:r = 0) or i = 9;\n    i := i + 1;\n"
                              "    :fr := :fr + 1;\n  end loop;\n  if :r != 0 then\n    :r := r1;\n  end if;\nend;";

const char *const kCallStack = "declare\n  k integer;\n  j integer;\n  p sys.dbms_debug.program_info;\n  b sys.dbms_debug.backtrace_table;\nbegin\n"
                               "  sys.dbms_debug.print_backtrace(listing => :l);\n  begin\n    sys.dbms_debug.print_backtrace(backtrace => b);\n"
                               "  exception\n    when others then b.delete;\n  end;\n  :o := '';\n  k := b.first;\n  j := 0;\n"
                               "  while (k is not null) and (j < 100) loop\n    p := b(k);\n    :o := :o || p.owner || ';' || p.name || chr(10);\n"
                               "    k := b.next(k);\n    j := j + 1;\n  end loop;\nend;";

// A procedure with debug information, called twice by the block below.
const char *const kAddOne = "create or replace procedure add_one(p_n in out number) is\n"
                            "  v_step number := 1;\n"
                            "begin\n"
                            "  p_n := p_n + v_step;\n"
                            "end;";

const char *const kTwiceBlock = "declare\n"
                                "  n number := 1;\n"
                                "begin\n"
                                "  add_one(n);\n"
                                "  add_one(n);\n"
                                "  n := n * 10;\n"
                                "  dbms_output.put_line(n);\n"
                                "end;";

// A record, a table filled in a loop and a date, all set by line 11.
const char *const kFill = "create or replace procedure fill(p_count number) is\n"
                          "  type t_names is table of varchar2(20) index by pls_integer;\n"
                          "  v_names t_names;\n"
                          "  v_row pairs%rowtype;\n"
                          "  v_when date := date '2024-05-02';\n"
                          "begin\n"
                          "  for i in 1 .. p_count loop\n"
                          "    v_names(i) := 'n' || i;\n"
                          "  end loop;\n"
                          "  select * into v_row from pairs;\n"
                          "  v_row.dummy := 'Y';\n"
                          "end;";

struct Stop
{
    int line = -1;
    int depth = -1;
    int terminated = -1;
    int nameSpace = -1;
    QString owner;
    QString name;
    int result = -1;
};

BindValue bind(const char *name, const QVariant &value, OracleType type = OracleType::Integer, BindDirection direction = BindDirection::InOut)
{
    BindValue result;
    result.name = QString::fromLatin1(name);
    result.value = value;
    result.type = type;
    result.direction = direction;
    return result;
}

QVariant valueOf(const std::vector<BindValue> &binds, const char *name)
{
    for (const BindValue &b : binds) {
        if (b.name == QLatin1StringView(name))
            return b.value;
    }
    return {};
}

class DebugPackageTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QString::fromLatin1(kAddOne));
        exec(QStringLiteral("alter procedure add_one compile debug"));
        debugger = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }

    void TearDown() override
    {
        // A target still waiting runs on once its debugger goes.
        debugger.reset();
        if (target.valid())
            target.wait();
        targetSession.reset();
    }

    static std::vector<BindValue> run(DriverConnection &on, const char *text, std::vector<BindValue> binds)
    {
        auto cursor = on.createCursor();
        cursor->prepare(QString::fromUtf8(text));
        cursor->execute(binds);
        return binds;
    }

    // Logs a new target session on, switches debugging on there (its debug_on text given) and starts
    // `block` in it on a thread of its own.
    QString start(const QString &block, const char *debugOn = kDebugOn)
    {
        if (target.valid())
            target.wait();
        targetSession = driver.connect(targetLogon);
        const QString id = valueOf(run(*targetSession, debugOn, {bind("id", {}, OracleType::String, BindDirection::Out)}), "id").toString();
        runInTarget(block);
        return id;
    }

    void runInTarget(const QString &block)
    {
        target = std::async(std::launch::async, [this, block] {
            try {
                exec(block, {}, targetSession.get());
                return QString();
            } catch (const OracleError &error) {
                return error.message();
            }
        });
    }

    // Attaches the debugger and waits for the target at its entry.
    int attach(const QString &id)
    {
        std::vector<BindValue> binds{bind("debug_session_id", id, OracleType::String, BindDirection::In),
                                     bind("sync_result", {}, OracleType::Integer, BindDirection::Out)};
        for (const char *name : {"program_namespace", "program_name", "program_owner", "program_dblink"})
            binds.push_back(bind(name, {}, OracleType::String, BindDirection::Out));
        for (const char *name : {"line#", "terminated", "breakpoint", "stackdepth", "interpreterdepth", "reason"})
            binds.push_back(bind(name, {}, OracleType::Integer, BindDirection::Out));
        return valueOf(run(*debugger, kAttach, binds), "sync_result").toInt();
    }

    Stop step(int flags)
    {
        std::vector<BindValue> binds{bind("program_namespace", {}), bind("program_name", {}, OracleType::String),
                                     bind("program_owner", {}, OracleType::String), bind("program_dblink", {}, OracleType::String),
                                     bind("line", {}), bind("terminated", 0), bind("breakpoint", 0), bind("stackdepth", 1),
                                     bind("interpreterdepth", 1), bind("reason", 2), bind("cont_result", 0), bind("breakflags", flags),
                                     bind("do_sync", 0, OracleType::Integer, BindDirection::In)};
        binds = run(*debugger, kSynchContinue, binds);
        return {valueOf(binds, "line").toInt(),      valueOf(binds, "stackdepth").toInt(),         valueOf(binds, "terminated").toInt(),
                valueOf(binds, "program_namespace").toInt(), valueOf(binds, "program_owner").toString(), valueOf(binds, "program_name").toString(),
                valueOf(binds, "cont_result").toInt()};
    }

    int setBreakpoint(int nameSpace, const QString &owner, const QString &name, int line, int *number = nullptr)
    {
        const auto binds = run(*debugger, kAddBreakpoint,
                               {bind("ns", nameSpace, OracleType::Integer, BindDirection::In), bind("o", owner, OracleType::String, BindDirection::In),
                                bind("n", name, OracleType::String, BindDirection::In), bind("d", QString(), OracleType::String, BindDirection::In),
                                bind("l", line, OracleType::Integer, BindDirection::In), bind("r", 0), bind("b", -1)});
        if (number)
            *number = valueOf(binds, "b").toInt();
        return valueOf(binds, "r").toInt();
    }

    // "code:value" of a variable, as the watch list reads it (frames 0 to 9).
    QString watch(const QString &name, const QString &format = QString())
    {
        const auto binds = run(*debugger, kGetValue,
                               {bind("r", {}, OracleType::Integer, BindDirection::Out), bind("vn", name, OracleType::String, BindDirection::In),
                                bind("f", 0), bind("v", {}, OracleType::String, BindDirection::Out),
                                bind("fmt", format, OracleType::String, BindDirection::In)});
        return valueOf(binds, "r").toString() + u':' + valueOf(binds, "v").toString();
    }

    // "code:value" of a variable in one frame.
    QString valueAt(const QString &name, int frame)
    {
        const auto binds = run(*debugger, "begin :r := sys.dbms_debug.get_value(:vn, :f, :v, null); end;",
                               {bind("r", {}, OracleType::Integer, BindDirection::Out), bind("vn", name, OracleType::String, BindDirection::In),
                                bind("f", frame, OracleType::Integer, BindDirection::In), bind("v", {}, OracleType::String, BindDirection::Out)});
        return valueOf(binds, "r").toString() + u':' + valueOf(binds, "v").toString();
    }

    // Runs the target to its end and gives what it raised (empty when nothing).
    QString finish()
    {
        const Stop end = step(0);
        EXPECT_EQ(end.terminated, 1);
        return target.get();
    }

    ConnectParams targetLogon = [] {
        ConnectParams params;
        params.userName = QStringLiteral("SCOTT");
        params.password = QStringLiteral("tiger");
        params.server = QStringLiteral("test");
        return params;
    }();
    std::unique_ptr<DriverConnection> debugger;
    std::unique_ptr<DriverConnection> targetSession;
    std::future<QString> target;
};

// Each command from the stop at the block's entry: the lines and depths it stops at.
TEST_F(DebugPackageTest, CommandsStopWhereTheyShould)
{
    struct Case
    {
        const char *what;
        std::vector<int> flags;
        std::vector<std::pair<int, int>> stops; // line and depth after each command
    };
    const Case cases[] = {
        {"into", {12, 12, 12, 12, 12}, {{2, 1}, {4, 1}, {2, 2}, {4, 2}, {5, 1}}},
        {"over", {12, 32, 32, 32}, {{2, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"out", {12, 12, 12, 512}, {{2, 1}, {4, 1}, {2, 2}, {5, 1}}},
        {"over from inside", {12, 12, 12, 32, 32}, {{2, 1}, {4, 1}, {2, 2}, {4, 2}, {5, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = start(QString::fromLatin1(kTwiceBlock));
        ASSERT_EQ(attach(id), 0);
        for (size_t i = 0; i < c.flags.size(); ++i) {
            const Stop stop = step(c.flags.at(i));
            EXPECT_EQ(stop.terminated, 0);
            EXPECT_EQ(std::make_pair(stop.line, stop.depth), c.stops.at(i)) << "command " << i;
            EXPECT_EQ(stop.nameSpace, stop.depth == 2 ? 1 : 0);
            EXPECT_EQ(stop.name, stop.depth == 2 ? QStringLiteral("ADD_ONE") : QString());
        }
        EXPECT_EQ(finish(), QString());
        run(*debugger, "begin sys.dbms_debug.detach_session; end;", {});
    }
}

TEST_F(DebugPackageTest, BreakpointsStopARunAndDisabledOnesAreGonePast)
{
    const QString id = start(QString::fromLatin1(kTwiceBlock));
    ASSERT_EQ(attach(id), 0);
    int second = 0;
    EXPECT_EQ(setBreakpoint(1, QStringLiteral("SCOTT"), QStringLiteral("ADD_ONE"), 3), 12) << "BEGIN is no statement";
    EXPECT_EQ(setBreakpoint(1, QStringLiteral("SCOTT"), QStringLiteral("ADD_ONE"), 4), 0);
    EXPECT_EQ(setBreakpoint(0, QString(), QString(), 6, &second), 0);
    const auto listed = valueOf(run(*debugger, kAllBreakpoints, {bind("o", {}, OracleType::String, BindDirection::Out)}), "o").toString();
    EXPECT_EQ(listed, QStringLiteral("7;SCOTT;ADD_ONE;4;1\n0;;;6;1\n"));

    Stop stop = step(0);
    EXPECT_EQ(std::make_tuple(stop.name, stop.line, stop.depth), std::make_tuple(QStringLiteral("ADD_ONE"), 4, 2));
    stop = step(0);
    EXPECT_EQ(std::make_tuple(stop.name, stop.line, stop.depth), std::make_tuple(QStringLiteral("ADD_ONE"), 4, 2)) << "its second call";
    run(*debugger, "begin :b := sys.dbms_debug.disable_breakpoint(:b); end;", {bind("b", second)});
    EXPECT_EQ(finish(), QString()) << "the disabled breakpoint at line 6 is passed";
}

TEST_F(DebugPackageTest, GoToNextExceptionStopsWhereItIsRaised)
{
    const QString id = start(QStringLiteral("declare\n  n number;\nbegin\n  n := 1;\n  n := 1 / 0;\nexception\n  when zero_divide then\n"
                                            "    n := 0;\nend;"));
    ASSERT_EQ(attach(id), 0);
    const Stop stop = step(2);
    EXPECT_EQ(std::make_pair(stop.line, stop.terminated), std::make_pair(5, 0));
    EXPECT_EQ(finish(), QString());
}

// A unit compiled without debug information runs through; its values answer 2.
TEST_F(DebugPackageTest, AUnitWithoutDebugInformationRunsThrough)
{
    exec(QStringLiteral("create or replace procedure add_two(p_n in out number) is\nbegin\n  p_n := p_n + 2;\n  add_one(p_n);\nend;"));
    const QString id = start(QStringLiteral("declare\n  n number := 1;\nbegin\n  add_two(n);\n  n := 0;\nend;"));
    ASSERT_EQ(attach(id), 0);
    step(12);
    EXPECT_EQ(step(12).line, 4);
    const Stop inside = step(12);
    EXPECT_EQ(std::make_tuple(inside.name, inside.line, inside.depth), std::make_tuple(QStringLiteral("ADD_ONE"), 2, 3))
        << "ADD_TWO is passed, ADD_ONE it calls is not";
    EXPECT_EQ(watch(QStringLiteral("P_N")), QStringLiteral("0:3"));
    EXPECT_EQ(valueAt(QStringLiteral("P_N"), 1), QStringLiteral("2:"));
    EXPECT_EQ(finish(), QString());
}

TEST_F(DebugPackageTest, ValuesAreReadAndSetInTheStoppedFrames)
{
    exec(QStringLiteral("create table pairs (dummy varchar2(1))"));
    exec(QStringLiteral("insert into pairs values ('X')"));
    exec(QString::fromLatin1(kFill));
    exec(QStringLiteral("alter procedure fill compile debug"));
    const QString id = start(QStringLiteral("declare\n  total number := 7;\n  nothing varchar2(10);\nbegin\n  fill(3);\nend;"));
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(setBreakpoint(1, QStringLiteral("SCOTT"), QStringLiteral("FILL"), 11), 0);
    EXPECT_EQ(step(0).line, 11);
    const struct
    {
        const char *name;
        int frame;
        const char *expected;
    } cases[] = {
        {"P_COUNT", 0, "0:3"},  {"v_names(2)", 0, "0:n2"}, {"V_NAMES(9)", 0, "19:"}, {"V_NAMES", 0, "18:"},  {"V_ROW.DUMMY", 0, "0:X"},
        {"V_ROW", 0, "4:"},     {"V_ROW.NOPE", 0, "3:"},   {"NOWHERE", 0, "3:"},     {"TOTAL", 1, "0:7"},   {"NOTHING", 1, "32:"},
        {"TOTAL", 5, "1:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueAt(QString::fromLatin1(c.name), c.frame), QString::fromLatin1(c.expected)) << c.name << " in frame " << c.frame;
    EXPECT_EQ(watch(QStringLiteral("TOTAL")), QStringLiteral("0:7")) << "the watch list looks in the callers";
    EXPECT_EQ(watch(QStringLiteral("V_WHEN"), QStringLiteral("YYYY-MM-DD")), QStringLiteral("0:2024-05-02"));
    const auto indexes = run(*debugger, kGetIndexes, {bind("v", {}, OracleType::String, BindDirection::Out), bind("r", {}, OracleType::Integer, BindDirection::Out),
                                                       bind("vn", QStringLiteral("V_NAMES"), OracleType::String, BindDirection::In)});
    EXPECT_EQ(valueOf(indexes, "v").toString(), QStringLiteral("1;2;3;"));

    const auto set = [this](const QString &assignment) {
        return valueOf(run(*debugger, kSetValue, {bind("r", 0), bind("fr", 0), bind("ast", assignment, OracleType::String, BindDirection::In)}), "r").toInt();
    };
    EXPECT_EQ(set(QStringLiteral("v_row.dummy := 'Z';")), 0);
    EXPECT_EQ(valueAt(QStringLiteral("V_ROW.DUMMY"), 0), QStringLiteral("0:Z"));
    EXPECT_EQ(set(QStringLiteral("total := 40 + 2;")), 0) << "found in the caller's frame";
    EXPECT_EQ(valueAt(QStringLiteral("TOTAL"), 1), QStringLiteral("0:42"));
    EXPECT_EQ(set(QStringLiteral("p_count := 'many';")), 5);
    EXPECT_EQ(set(QStringLiteral("nowhere := 1;")), 3);
    EXPECT_EQ(finish(), QString());
}

TEST_F(DebugPackageTest, BacktraceListsTheFramesAndExecuteWorksInTheTargetsTransaction)
{
    exec(QStringLiteral("create table notes (text varchar2(20))"));
    const QString id = start(QStringLiteral("declare\n  n number := 1;\nbegin\n  add_one(n);\n"
                                            "  select count(*) into n from notes;\n  insert into notes values ('counted ' || n);\nend;"));
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(setBreakpoint(1, QStringLiteral("SCOTT"), QStringLiteral("ADD_ONE"), 4), 0);
    EXPECT_EQ(step(0).line, 4);
    const auto stack = run(*debugger, kCallStack, {bind("l", {}, OracleType::String), bind("o", {}, OracleType::String, BindDirection::Out)});
    EXPECT_EQ(valueOf(stack, "l").toString(), QStringLiteral("2: SCOTT.ADD_ONE [Line 4]\n1: <anonymous> [Line 4]"));
    EXPECT_EQ(valueOf(stack, "o").toString(), QStringLiteral(";\nSCOTT;ADD_ONE\n"));

    const char *const execute = "declare coll sys.dbms_debug_vc2coll; begin sys.dbms_debug.execute(:sql, -1, 0, coll, :errm); end;";
    auto binds = run(*debugger, execute, {bind("sql", QStringLiteral("insert into notes values ('seen')"), OracleType::String, BindDirection::In),
                                          bind("errm", QString(), OracleType::String)});
    EXPECT_EQ(valueOf(binds, "errm").toString(), QString());
    binds = run(*debugger, execute, {bind("sql", QStringLiteral("insert into nowhere values (1)"), OracleType::String, BindDirection::In),
                                     bind("errm", QString(), OracleType::String)});
    EXPECT_TRUE(valueOf(binds, "errm").toString().startsWith(QStringLiteral("ORA-00942"))) << valueOf(binds, "errm").toString().toStdString();
    const QString collect = QStringLiteral("declare i pls_integer := 1; p sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll(); begin for s in ("
                                         "select text from notes) loop p.extend(1); p(i + 0) := substr(s.\"TEXT\", 1, 1000); i := i + 1; "
                                         "end loop; :1 := p; end;");
    binds = run(*debugger, "declare coll sys.dbms_debug_vc2coll; e varchar2(4000); begin sys.dbms_debug.execute(:sql, -1, 1, coll, e); "
                           ":n := coll.count; :first := coll(1); :errm := e; end;",
                {bind("sql", collect, OracleType::String, BindDirection::In), bind("n", {}, OracleType::Integer, BindDirection::Out),
                 bind("first", {}, OracleType::String, BindDirection::Out), bind("errm", {}, OracleType::String, BindDirection::Out)});
    EXPECT_EQ(valueOf(binds, "errm").toString(), QString());
    EXPECT_EQ(std::make_pair(valueOf(binds, "n").toInt(), valueOf(binds, "first").toString()), std::make_pair(1, QStringLiteral("seen")))
        << "the query sees the target's own uncommitted row";
    EXPECT_EQ(finish(), QString());
    EXPECT_EQ(query(QStringLiteral("select max(text) from notes"), {}, targetSession.get()).value(0).value(0), QStringLiteral("seen"));
    EXPECT_EQ(query(QStringLiteral("select min(text) from notes"), {}, targetSession.get()).value(0).value(0), QStringLiteral("counted 1"))
        << "the program saw the row";
}

TEST_F(DebugPackageTest, TimeoutsFollowTheDatabaseClock)
{
    database->clock().stop();
    // Unattached, the target obeys its timeout behaviour once its DEFAULT_TIMEOUT passes.
    const struct
    {
        const char *debugOn;
        const char *raised;
    } cases[] = {
        {"begin :id := sys.dbms_debug.initialize; sys.dbms_debug.set_timeout_behaviour(sys.dbms_debug.continue_on_timeout); "
         "sys.dbms_debug.debug_on; end;", ""},
        {"begin :id := sys.dbms_debug.initialize; sys.dbms_debug.set_timeout_behaviour(sys.dbms_debug.nodebug_on_timeout); "
         "sys.dbms_debug.debug_on; end;", ""},
        {"begin :id := sys.dbms_debug.initialize; sys.dbms_debug.set_timeout_behaviour(sys.dbms_debug.abort_on_timeout); "
         "sys.dbms_debug.default_timeout := 60; sys.dbms_debug.debug_on; end;", "ORA-01013"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.debugOn);
        start(QStringLiteral("declare n number := 1; begin n := 2; end;"), c.debugOn);
        while (target.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            database->clock().advance(std::chrono::minutes(10));
            std::this_thread::yield();
        }
        const QString raised = target.get();
        EXPECT_EQ(raised.left(int(qstrlen(c.raised))), QString::fromLatin1(c.raised)) << raised.toStdString();
    }
    // The debugger's synchronize with no program to wait for answers error_timeout after its 5 seconds.
    targetSession = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QString id = valueOf(run(*targetSession, kDebugOn, {bind("id", {}, OracleType::String, BindDirection::Out)}), "id").toString();
    auto synchronized = std::async(std::launch::async, [this, id] { return attach(id); });
    while (synchronized.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        database->clock().advance(std::chrono::seconds(1));
        std::this_thread::yield();
    }
    EXPECT_EQ(synchronized.get(), 31);
}

TEST_F(DebugPackageTest, ABreakEndsAStoppedProgramAndAGoneDebuggerLetsItRunOn)
{
    const QString id = start(QString::fromLatin1(kTwiceBlock));
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(step(12).line, 2);
    targetSession->breakCall();
    EXPECT_TRUE(target.get().startsWith(QLatin1StringView("ORA-01013")));
    EXPECT_EQ(step(12).terminated, 1) << "the debugger sees the program ended";

    // A second run: the target waits at its entry again; the debugger goes, and it runs on.
    // Attached again while it waits at its entry, the target stays there.
    runInTarget(QString::fromLatin1(kTwiceBlock));
    ASSERT_EQ(attach(id), 0);
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(step(12).line, 2);
    debugger.reset();
    EXPECT_EQ(target.get(), QString());
}

// Two Demo sessions on two threads, target and debugger, through the test window's texts, while a third
// session reads and writes unblocked whenever the program is stopped.
// A trigger with debug information is stepped into from the DML that fires it, one frame above the
// block and at lines counted from its DECLARE; while it waits other sessions work, and its statement
// ends whole after. A function in a query runs through.
TEST_F(DebugPackageTest, TriggersAreSteppedAndFunctionsInQueriesRunThrough)
{
    exec(QStringLiteral("create table t (n number, doubled number)"));
    exec(QStringLiteral("create or replace function twice(p number) return number is\nbegin\n  return p * 2;\nend;"));
    exec(QStringLiteral("alter function twice compile debug"));
    exec(QStringLiteral("create or replace trigger t_bi before insert on t for each row\ndeclare\n  v number;\nbegin\n"
                        "  v := :new.n;\n  :new.doubled := v * 2;\nend;"));
    exec(QStringLiteral("alter trigger t_bi compile debug"));
    const QString id = start(QStringLiteral("declare\n  n number;\nbegin\n  insert into t (n) values (21);\n"
                                            "  select twice(doubled) into n from t;\n  n := n + 1;\nend;"));
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(step(12).line, 4);
    const Stop inTrigger = step(12);
    EXPECT_EQ(std::make_tuple(inTrigger.nameSpace, inTrigger.owner, inTrigger.name, inTrigger.line, inTrigger.depth),
              std::make_tuple(3, QStringLiteral("SCOTT"), QStringLiteral("T_BI"), 4, 2));
    EXPECT_EQ(query(QStringLiteral("select count(*) from t")).value(0).value(0).toInt(), 0) << "another session reads meanwhile";
    EXPECT_EQ(step(32).line, 5);
    EXPECT_EQ(watch(QStringLiteral("V")), QStringLiteral("0:21"));
    const auto stack = run(*debugger, kCallStack, {bind("l", {}, OracleType::String), bind("o", {}, OracleType::String, BindDirection::Out)});
    EXPECT_EQ(valueOf(stack, "l").toString(), QStringLiteral("2: SCOTT.T_BI [Line 5]\n1: <anonymous> [Line 4]"));
    const Stop back = step(12);
    EXPECT_EQ(std::make_tuple(back.name, back.line, back.depth), std::make_tuple(QString(), 5, 1));
    const Stop past = step(12);
    EXPECT_EQ(std::make_tuple(past.name, past.line, past.depth), std::make_tuple(QString(), 6, 1)) << "TWICE in the query runs through";
    EXPECT_EQ(watch(QStringLiteral("N")), QStringLiteral("0:84"));
    EXPECT_EQ(finish(), QString());
    const DriverRow row = query(QStringLiteral("select n, doubled from t"), {}, targetSession.get()).value(0);
    EXPECT_EQ(std::make_pair(row.value(0).toInt(), row.value(1).toInt()), std::make_pair(21, 42));
}

TEST_F(DebugPackageTest, TheDemoStepsWhileOtherSessionsWork)
{
    debugger.reset();
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    targetLogon = DemoDatabase::logonParams(QStringLiteral("demo"));
    debugger = driver.connect(targetLogon);
    const auto third = driver.connect(targetLogon);
    const auto thirdWorks = [&third] {
        return std::async(std::launch::async, [&third] {
                   auto cursor = third->createCursor();
                   cursor->prepare(QStringLiteral("select count(*) from employees where department_id = 50"));
                   std::vector<BindValue> none;
                   cursor->execute(none);
                   QList<DriverRow> rows;
                   cursor->fetch(1, rows);
                   return rows.value(0).value(0).toInt();
               })
            .get();
    };
    const int staff = thirdWorks();

    const QString id = start(QStringLiteral("begin print_department(50); end;"));
    ASSERT_EQ(attach(id), 0);
    EXPECT_EQ(step(12).line, 1);
    const Stop inside = step(12);
    EXPECT_EQ(std::make_tuple(inside.nameSpace, inside.owner, inside.name, inside.line), std::make_tuple(1, QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 4));
    EXPECT_EQ(watch(QStringLiteral("P_DEPARTMENT_ID")), QStringLiteral("0:50"));
    EXPECT_EQ(watch(QStringLiteral("V_COUNT")), QStringLiteral("32:"));
    EXPECT_EQ(thirdWorks(), staff);
    EXPECT_EQ(step(32).line, 5);
    EXPECT_EQ(watch(QStringLiteral("V_COUNT")), QStringLiteral("0:%1").arg(staff));
    const auto stack = run(*debugger, kCallStack, {bind("l", {}, OracleType::String), bind("o", {}, OracleType::String, BindDirection::Out)});
    EXPECT_EQ(valueOf(stack, "l").toString(), QStringLiteral("2: DEMO.PRINT_DEPARTMENT [Line 5]\n1: <anonymous> [Line 1]"));
    EXPECT_EQ(setBreakpoint(1, QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), 6), 0);
    EXPECT_EQ(thirdWorks(), staff);
    const Stop atBreakpoint = step(0);
    EXPECT_EQ(std::make_pair(atBreakpoint.name, atBreakpoint.line), std::make_pair(QStringLiteral("PRINT_DEPARTMENT"), 6));
    EXPECT_EQ(finish(), QString());
    run(*debugger, "begin sys.dbms_debug.detach_session; end;", {});
}

} // namespace
