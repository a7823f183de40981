#include "editors/ddl/DbmsJobBlock.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/SchedulerBlocks.h"
#include "editors/ddl/SchedulerReads.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// A golden text written with "\n" line ends, as the script has them (CR LF).
QString golden(const char *text)
{
    return QString::fromUtf8(text).replace(u'\n', QStringLiteral("\r\n"));
}

QString render(const QList<DdlBlock> &blocks)
{
    return RenderDdl(blocks, DdlContext());
}

DbmsJobDef nightlyJob()
{
    DbmsJobDef def;
    def.job = QStringLiteral("7");
    def.what = QStringLiteral("load_day;");
    def.useExpression = true;
    def.interval = QStringLiteral("TRUNC(SYSDATE+1)");
    return def;
}

TEST(DbmsJobBlock, Blocks)
{
    const struct
    {
        const char *what;
        bool submit;
        std::function<void(DbmsJobDef &)> edit;
        const char *block;
    } cases[] = {
        {"a change runs first by its expression", false, [](DbmsJobDef &) {},
         "begin\n"
         "  sys.dbms_job.change(job => 7\n"
         "                      ,what       => 'load_day;'\n"
         "                      ,next_date  => TRUNC(SYSDATE+1)\n"
         "                      ,interval   => 'TRUNC(SYSDATE+1)'\n"
         "                     );\n"
         "\n"
         "  commit;\n"
         "end;\n"
         "/\n"},
        {"a new broken job with a date, quotes doubled, no parse", true,
         [](DbmsJobDef &d) {
             d.job.clear();
             d.what = QStringLiteral("log('it''s');");
             d.useExpression = false;
             d.nextDate = QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7));
             d.broken = true;
             d.noParse = true;
         },
         "begin\n"
         "  sys.dbms_job.submit(job => :jobID\n"
         "                      ,what       => 'log(''it''''s'');'\n"
         "                      ,next_date  => to_date('04-03-2027 05:06:07', 'dd-mm-yyyy hh24:mi:ss')\n"
         "                      ,interval   => 'TRUNC(SYSDATE+1)'\n"
         "                      ,no_parse   => true\n"
         "                     );\n"
         "\n"
         "  sys.dbms_job.broken(job => :jobID,\n"
         "                      broken => true);\n"
         "\n"
         "  commit;\n"
         "end;\n"
         "/\n"},
        {"a broken change names the job; no parse is for a submit only", false,
         [](DbmsJobDef &d) {
             d.broken = true;
             d.noParse = true;
         },
         "begin\n"
         "  sys.dbms_job.change(job => 7\n"
         "                      ,what       => 'load_day;'\n"
         "                      ,next_date  => TRUNC(SYSDATE+1)\n"
         "                      ,interval   => 'TRUNC(SYSDATE+1)'\n"
         "                     );\n"
         "\n"
         "  sys.dbms_job.broken(job => 7,\n"
         "                      broken => true);\n"
         "\n"
         "  commit;\n"
         "end;\n"
         "/\n"},
        {"an empty expression writes no next date: the job starts now", true,
         [](DbmsJobDef &d) { d.interval.clear(); },
         "begin\n"
         "  sys.dbms_job.submit(job => :jobID\n"
         "                      ,what       => 'load_day;'\n"
         "                      ,interval   => ''\n"
         "                     );\n"
         "\n"
         "  commit;\n"
         "end;\n"
         "/\n"},
        {"a date that is none writes no next date", true,
         [](DbmsJobDef &d) {
             d.useExpression = false;
             d.nextDate.reset();
         },
         "begin\n"
         "  sys.dbms_job.submit(job => :jobID\n"
         "                      ,what       => 'load_day;'\n"
         "                      ,interval   => 'TRUNC(SYSDATE+1)'\n"
         "                     );\n"
         "\n"
         "  commit;\n"
         "end;\n"
         "/\n"},
    };
    for (const auto &c : cases) {
        DbmsJobDef def = nightlyJob();
        c.edit(def);
        EXPECT_EQ(render(DbmsJobBlock(def, c.submit)), golden(c.block)) << c.what;
    }
}

TEST(DbmsJobBlock, TextChecks)
{
    const struct
    {
        const char *what;
        const char *problem;
    } cases[] = {
        {"", "The \"What to Execute\" must be specified!"},
        {" \r\n\t ", "The \"What to Execute\" must be specified!"},
        {"null", "A semicolon is needed in the \"What\"."},
        {"null; \r\n", ""},
        {"begin null; end;", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbmsJobTextProblem(QString::fromLatin1(c.what)), QString::fromLatin1(c.problem)) << c.what;
}

ScheduleDef nightlySchedule()
{
    ScheduleDef def;
    def.timing.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    def.timing.endDate = QDateTime(QDate(2027, 12, 31), QTime(23, 59, 59));
    def.timing.repeatInterval = QStringLiteral("FREQ=MONTHLY;BYDAY=MON,FRI;BYHOUR=2;BYSETPOS=-1");
    ParseRepeatIntervalString(def.timing.repeatInterval, def.timing.fields);
    def.comments = QStringLiteral("Last working night");
    return def;
}

// The create block of the unchanged schedule.
const char *const kNightlyCreate =
    "begin\n"
    "  -- Create schedule\n"
    "  sys.dbms_scheduler.create_schedule(schedule_name   => 'DEMO.\"Nightly\"',\n"
    "                                     start_date      => to_date('01-01-2026 00:00:00', 'dd-mm-yyyy hh24:mi:ss'),\n"
    "                                     repeat_interval => 'FREQ=MONTHLY;BYDAY=MON,FRI;BYHOUR=2;BYSETPOS=-1',\n"
    "                                     end_date        => to_date('31-12-2027 23:59:59', 'dd-mm-yyyy hh24:mi:ss'),\n"
    "                                     comments        => 'Last working night');\n"
    "end;\n"
    "/\n";

QString scheduleBlock(const ScheduleDef &loaded, const ScheduleDef &edited)
{
    const QString name = QStringLiteral("DEMO.\"Nightly\"");
    return render(SchedulerBlock(ScheduleChanges(loaded, edited, name), ScheduleCreate(edited, name)));
}

TEST(SchedulerBlocks, ScheduleChangesOrCreate)
{
    const struct
    {
        const char *what;
        std::function<void(ScheduleDef &)> edit;
        const char *block;
    } cases[] = {
        {"unchanged: the create call, the interval as stored", [](ScheduleDef &) {}, kNightlyCreate},
        {"the case and blanks of a clause are no change", [](ScheduleDef &d) { d.timing.fields.Frequency = QStringLiteral("monthly"); },
         kNightlyCreate},
        {"new hours keep BYSETPOS; a cleared end date and comment", [](ScheduleDef &d) {
             d.timing.fields.ByHour = QStringLiteral("05, 06");
             d.timing.endDate.reset();
             d.comments.clear();
         },
         "begin\n"
         "  sys.dbms_scheduler.set_attribute(name => 'DEMO.\"Nightly\"', attribute => 'repeat_interval', value => "
         "'Freq=MONTHLY;ByDay=MON, FRI;ByHour=05, 06;BYSETPOS=-1');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'DEMO.\"Nightly\"', attribute => 'end_date', value => to_date(null));\n"
         "  sys.dbms_scheduler.set_attribute(name => 'DEMO.\"Nightly\"', attribute => 'comments', value => '');\n"
         "end;\n"
         "/\n"},
        {"a new start date; a comment's quotes doubled", [](ScheduleDef &d) {
             d.timing.startDate = QDateTime(QDate(2026, 2, 3), QTime(22, 5, 0));
             d.comments = QStringLiteral("Night's load");
         },
         "begin\n"
         "  sys.dbms_scheduler.set_attribute(name => 'DEMO.\"Nightly\"', attribute => 'start_date', value => "
         "to_date('03-02-2026 22:05:00', 'dd-mm-yyyy hh24:mi:ss'));\n"
         "  sys.dbms_scheduler.set_attribute(name => 'DEMO.\"Nightly\"', attribute => 'comments', value => 'Night''s load');\n"
         "end;\n"
         "/\n"},
    };
    for (const auto &c : cases) {
        ScheduleDef edited = nightlySchedule();
        c.edit(edited);
        EXPECT_EQ(scheduleBlock(nightlySchedule(), edited), golden(c.block)) << c.what;
    }
}

WindowDef nightWindow()
{
    WindowDef def;
    def.name = QStringLiteral("NIGHT_WINDOW");
    def.timing.repeatInterval = QStringLiteral("FREQ=DAILY;BYHOUR=22");
    ParseRepeatIntervalString(def.timing.repeatInterval, def.timing.fields);
    def.priority = QStringLiteral("LOW");
    def.duration = QStringLiteral("+000 06:00:00");
    def.enabled = QStringLiteral("FALSE");
    def.comments = QStringLiteral("Nights");
    def.groups = {{QStringLiteral("A_GROUP"), true}, {QStringLiteral("B_GROUP"), false}, {QStringLiteral("C_GROUP"), true}};
    return def;
}

TEST(SchedulerBlocks, WindowChangesOrCreate)
{
    const QString name = QStringLiteral("SYS.NIGHT_WINDOW");
    const struct
    {
        const char *what;
        std::function<void(WindowDef &)> edit;
        const char *block;
    } cases[] = {
        {"unchanged: its own timing, the disable call and one add call a group", [](WindowDef &) {},
         "begin\n"
         "  -- Create window\n"
         "  sys.dbms_scheduler.create_window(window_name     => 'NIGHT_WINDOW',\n"
         "                                   resource_plan   => '',\n"
         "                                   start_date      => to_date(null),\n"
         "                                   repeat_interval => 'FREQ=DAILY;BYHOUR=22',\n"
         "                                   end_date        => to_date(null),\n"
         "                                   duration        => '+000 06:00:00',\n"
         "                                   window_priority => 'LOW',\n"
         "                                   comments        => 'Nights');\n"
         "  sys.dbms_scheduler.disable(name => 'SYS.NIGHT_WINDOW');\n"
         "  sys.dbms_scheduler.add_window_group_member(group_name => 'A_GROUP', window_list => 'SYS.NIGHT_WINDOW');\n"
         "  sys.dbms_scheduler.add_window_group_member(group_name => 'C_GROUP', window_list => 'SYS.NIGHT_WINDOW');\n"
         "end;\n"
         "/\n"},
        {"enabled, comment emptied, one group left and one joined", [](WindowDef &d) {
             d.enabled = QStringLiteral("TRUE");
             d.comments.clear();
             d.groups[0].member = false;
             d.groups[1].member = true;
         },
         "begin\n"
         "  sys.dbms_scheduler.enable(name => 'SYS.NIGHT_WINDOW');\n"
         "  sys.dbms_scheduler.set_attribute_null(name => 'SYS.NIGHT_WINDOW', attribute => 'comments');\n"
         "  sys.dbms_scheduler.remove_window_group_member(group_name => 'A_GROUP', window_list => 'SYS.NIGHT_WINDOW');\n"
         "  sys.dbms_scheduler.add_window_group_member(group_name => 'B_GROUP', window_list => 'SYS.NIGHT_WINDOW');\n"
         "end;\n"
         "/\n"},
        {"priority, duration and plan are set in place", [](WindowDef &d) {
             d.priority = QStringLiteral("HIGH");
             d.duration = QStringLiteral("+000 07:00:00");
             d.resourcePlan = QStringLiteral("NIGHT_PLAN");
         },
         "begin\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'resource_plan', value => 'NIGHT_PLAN');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'window_priority', value => 'HIGH');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'duration', value => '+000 07:00:00');\n"
         "end;\n"
         "/\n"},
        {"a new hour keeps the window's own interval; a new comment", [](WindowDef &d) {
             d.timing.fields.ByHour = QStringLiteral("23");
             d.comments = QStringLiteral("Late nights");
         },
         "begin\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'comments', value => 'Late nights');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'repeat_interval', value => 'Freq=DAILY;ByHour=23');\n"
         "end;\n"
         "/\n"},
    };
    for (const auto &c : cases) {
        WindowDef edited = nightWindow();
        c.edit(edited);
        EXPECT_EQ(render(SchedulerBlock(WindowChanges(nightWindow(), edited, name), WindowCreate(edited, name))), golden(c.block)) << c.what;
    }

    WindowDef named = nightWindow();
    named.scheduleName = QStringLiteral("DEMO.NIGHTLY");
    named.groups.clear();
    named.enabled = QStringLiteral("TRUE");
    EXPECT_EQ(render(SchedulerBlock({}, WindowCreate(named, name))),
              golden("begin\n"
                     "  -- Create window\n"
                     "  sys.dbms_scheduler.create_window(window_name     => 'NIGHT_WINDOW',\n"
                     "                                   resource_plan   => '',\n"
                     "                                   schedule_name   => 'DEMO.NIGHTLY',\n"
                     "                                   duration        => '+000 06:00:00',\n"
                     "                                   window_priority => 'LOW',\n"
                     "                                   comments        => 'Nights');\n"
                     "end;\n"
                     "/\n"));
}

TEST(SchedulerBlocks, WindowGroupChangesOrCreate)
{
    WindowGroupDef loaded;
    loaded.name = QStringLiteral("\"Wg\"");
    loaded.enabled = QStringLiteral("TRUE");
    loaded.comments = QStringLiteral("It's night");
    loaded.windows = {{QStringLiteral("W1"), false}, {QStringLiteral("W2"), true}, {QStringLiteral("W3"), false}, {QStringLiteral("W4"), true}};
    const QString name = QStringLiteral("SYS.\"Wg\"");
    EXPECT_EQ(render(SchedulerBlock(WindowGroupChanges(loaded, loaded, name), WindowGroupCreate(loaded, name))),
              golden("begin\n"
                     "  -- Create window group\n"
                     "  sys.dbms_scheduler.create_window_group(group_name  => '\"Wg\"',\n"
                     "                                         window_list => 'W2,W4',\n"
                     "                                         comments    => 'It''s night');\n"
                     "end;\n"
                     "/\n"));
    WindowGroupDef edited = loaded;
    edited.enabled = QStringLiteral("FALSE");
    edited.windows[0].member = true;
    edited.windows[2].member = true;
    edited.windows[3].member = false;
    EXPECT_EQ(render(SchedulerBlock(WindowGroupChanges(loaded, edited, name), WindowGroupCreate(edited, name))),
              golden("begin\n"
                     "  sys.dbms_scheduler.disable(name => 'SYS.\"Wg\"');\n"
                     "  sys.dbms_scheduler.add_window_group_member(group_name => 'SYS.\"Wg\"', window_list => 'W1,W3');\n"
                     "  sys.dbms_scheduler.remove_window_group_member(group_name => 'SYS.\"Wg\"', window_list => 'W4');\n"
                     "end;\n"
                     "/\n"));
}

QString chainBlock(const ChainDef &loaded, const ChainDef &edited, const QString &name)
{
    return render(SchedulerBlock(ChainChanges(loaded, edited, name), ChainCreate(edited, name)));
}

TEST(SchedulerBlocks, ChainCreate)
{
    const struct
    {
        const char *what;
        ChainDef def;
        const char *name;
        const char *block;
    } cases[] = {
        {"a name only: one argument, closed on its line", {{}, {}, {}, QStringLiteral("FALSE")}, "LOAD_CHAIN",
         "begin\n"
         "  sys.dbms_scheduler.create_chain(chain_name          => 'LOAD_CHAIN');\n"
         "end;\n"
         "/\n"},
        {"another owner's rule set, enabled, another owner's mixed-case chain",
         {QStringLiteral("SYS.RS_LOAD"), {}, {}, QStringLiteral("TRUE")}, "SALES.\"Load\"",
         "begin\n"
         "  sys.dbms_scheduler.create_chain(chain_name          => 'SALES.\"Load\"',\n"
         "                                  rule_set_name       => 'SYS.RS_LOAD');\n"
         "  sys.dbms_scheduler.enable(name => 'SALES.\"Load\"');\n"
         "end;\n"
         "/\n"},
        {"every argument, a quote in the comment, the last comma left out",
         {QStringLiteral("RS_LOAD"), QStringLiteral("+000 00:05:00"), QStringLiteral("Loads, then it's done"), QStringLiteral("TRUE")},
         "LOAD_CHAIN",
         "begin\n"
         "  sys.dbms_scheduler.create_chain(chain_name          => 'LOAD_CHAIN',\n"
         "                                  rule_set_name       => 'RS_LOAD',\n"
         "                                  evaluation_interval => '+000 00:05:00',\n"
         "                                  comments            => 'Loads, then it''s done');\n"
         "  sys.dbms_scheduler.enable(name => 'LOAD_CHAIN');\n"
         "end;\n"
         "/\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(render(SchedulerBlock({}, ChainCreate(c.def, QString::fromUtf8(c.name)))), golden(c.block)) << c.what;
}

TEST(SchedulerBlocks, ChainChanges)
{
    const ChainDef loaded{QStringLiteral("SYS.RS_LOAD"), QStringLiteral("+000 00:05:00"), QStringLiteral("Loads"), QStringLiteral("TRUE")};
    const struct
    {
        const char *what;
        std::function<void(ChainDef &)> edit;
        const char *lines; // the calls between begin and end, or the create block when nothing changed
    } cases[] = {
        {"unchanged: the create calls", [](ChainDef &) {},
         "  sys.dbms_scheduler.create_chain(chain_name          => 'LOAD_CHAIN',\n"
         "                                  rule_set_name       => 'SYS.RS_LOAD',\n"
         "                                  evaluation_interval => '+000 00:05:00',\n"
         "                                  comments            => 'Loads');\n"
         "  sys.dbms_scheduler.enable(name => 'LOAD_CHAIN');\n"},
        {"disabled: one call", [](ChainDef &d) { d.enabled = QStringLiteral("FALSE"); },
         "  sys.dbms_scheduler.disable(name => 'LOAD_CHAIN');\n"},
        {"another rule set and a comment with a quote, then enabled",
         [](ChainDef &d) {
             d.ruleSet = QStringLiteral("RS_OWN");
             d.comments = QStringLiteral("It's loading");
         },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_CHAIN', attribute => 'rule_set_name', value => 'RS_OWN');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_CHAIN', attribute => 'comments', value => 'It''s loading');\n"},
        {"interval and comment emptied",
         [](ChainDef &d) {
             d.evaluationInterval.clear();
             d.comments.clear();
         },
         "  sys.dbms_scheduler.set_attribute_null(name => 'LOAD_CHAIN', attribute => 'evaluation_interval');\n"
         "  sys.dbms_scheduler.set_attribute_null(name => 'LOAD_CHAIN', attribute => 'comments');\n"},
        {"another interval; disabled chain enabled",
         [](ChainDef &d) { d.evaluationInterval = QStringLiteral("+000 00:10:00"); },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_CHAIN', attribute => 'evaluation_interval', value => '+000 00:10:00');\n"},
    };
    for (const auto &c : cases) {
        ChainDef edited = loaded;
        c.edit(edited);
        EXPECT_EQ(chainBlock(loaded, edited, QStringLiteral("LOAD_CHAIN")),
                  golden("begin\n") + golden(c.lines) + golden("end;\n/\n"))
            << c.what;
    }
    ChainDef disabled = loaded;
    disabled.enabled = QStringLiteral("FALSE");
    EXPECT_EQ(ChainChanges(disabled, loaded, QStringLiteral("LOAD_CHAIN")),
              QStringList{QStringLiteral("  sys.dbms_scheduler.enable(name => 'LOAD_CHAIN');")});
}

TEST(SchedulerReads, ChainRuleSetNameNamesAnotherOwnerOnly)
{
    const struct
    {
        const char *owner;
        const char *name;
        const char *shown;
    } cases[] = {{"DEMO", "RS", "RS"}, {"", "RS", "RS"}, {"SYS", "RS", "SYS.RS"}, {"demo", "RS", "demo.RS"}, {"SYS", "", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(ChainRuleSetName(QString::fromUtf8(c.owner), QString::fromUtf8(c.name), QStringLiteral("DEMO")), QString::fromUtf8(c.shown))
            << c.owner << "." << c.name;
}

} // namespace
