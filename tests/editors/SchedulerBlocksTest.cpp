/*
 * Compares the PL/SQL written for dbms_job jobs, dbms_scheduler objects and grants on them with
 * golden texts, character for character. In most tests a lambda edits a fresh copy of a loaded
 * definition, and a "Changes" function turns the difference between the two into call lines.
 * SchedulerBlock puts those lines between begin and end, and uses the lines of the matching
 * "Create" function when the list of changes is empty. Some tests therefore pass an empty list to
 * reach the create path, while others read the raw lines without the block around them. The
 * fixtures are built anew on each call, so no test depends on another having run.
 */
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
    // Each line feed is replaced, so the text passed in must hold bare "\n" only: a CR LF already
    // there would end up as CR CR LF. Because the replacement works character by character, a text
    // may also be converted in pieces and joined afterwards.
    return QString::fromUtf8(text).replace(u'\n', QStringLiteral("\r\n"));
}

// Renders with a default-constructed DdlContext, so the golden texts hold for the default
// settings. A changed default that affects the output shows up in all tests that go through here.
QString render(const QList<DdlBlock> &blocks)
{
    return RenderDdl(blocks, DdlContext());
}

// The base job for the dbms_job cases. It sets no date, so a case that wants a fixed next date has
// to turn useExpression off and set nextDate as well.
DbmsJobDef nightlyJob()
{
    DbmsJobDef def;
    def.job = QStringLiteral("7");
    def.what = QStringLiteral("load_day;");
    // With this flag the interval text serves twice: unquoted as next_date, where the server
    // evaluates it at once, and quoted as interval, which dbms_job keeps as a string to evaluate
    // again later.
    def.useExpression = true;
    def.interval = QStringLiteral("TRUNC(SYSDATE+1)");
    return def;
}

// Checks the two forms of the block, a submit and a change, and which arguments are left out. The
// closing parenthesis stands on its own line, so leaving out an optional argument never touches
// the line before it.
TEST(DbmsJobBlock, Blocks)
{
    const struct
    {
        const char *what;
        // Picks the call and how the job is named: true gives submit with the bind variable
        // :jobID, false gives change with the number in def.job. The flag decides and not an empty
        // number, as the last two cases submit with job still "7" and get :jobID.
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
             // The action already holds a doubled quote, and each of its four quotes is doubled
             // again to form the outer literal: log('it''s'); becomes log(''it''''s'');.
             // Collapsing the inner pair first would change the code that the job runs.
             d.what = QStringLiteral("log('it''s');");
             // Only the source of next_date changes here. The interval keeps its expression and is
             // still written.
             d.useExpression = false;
             // Day, month, hour, minute and second all differ, so swapped parts would show: 4
             // March 2027 05:06:07 must come out as 04-03-2027 05:06:07, day first, to match the
             // dd-mm-yyyy mask.
             d.nextDate = QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7));
             // The broken state is not an argument of submit or change, so it takes a second call.
             // That call comes before the commit and uses the same :jobID, which submit has filled
             // by then.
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
             // Set on purpose although the expected text has no trace of it: dbms_job.change has
             // no no_parse parameter, and writing one would make the block fail.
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
             // With the expression off and no date there is nothing to write, so the next_date
             // argument is left out altogether instead of being passed as null. The interval is
             // still there.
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
        // Each row edits its own copy, so a row's edits cannot leak into the next one.
        DbmsJobDef def = nightlyJob();
        c.edit(def);
        EXPECT_EQ(render(DbmsJobBlock(def, c.submit)), golden(c.block)) << c.what;
    }
}

// An empty result means that the text is accepted. The blank test comes before the semicolon test,
// since a blank text lacks a semicolon too but must get the first message. White space at the end
// is ignored: "null; \r\n" passes because its last visible character is the semicolon.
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

// The base schedule, with a value for each attribute that the tests change or clear. The two dates
// show both ends of the time format, midnight and 23:59:59.
ScheduleDef nightlySchedule()
{
    ScheduleDef def;
    def.timing.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    def.timing.endDate = QDateTime(QDate(2027, 12, 31), QTime(23, 59, 59));
    // BYSETPOS=-1 is here to check that a clause survives a rewrite. When another field changes,
    // Freq, ByDay and ByHour are respelled, but this clause returns at the end exactly as stored.
    def.timing.repeatInterval = QStringLiteral("FREQ=MONTHLY;BYDAY=MON,FRI;BYHOUR=2;BYSETPOS=-1");
    // The fields are parsed from the same text, so the two agree. An edit is made in the fields,
    // and the stored text is written back as it is only while they still mean the same.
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

// Builds both lists from the edited definition and leaves the choice to SchedulerBlock. The name
// is mixed case, so its double quotes must stay inside the single-quoted argument in both forms.
QString scheduleBlock(const ScheduleDef &loaded, const ScheduleDef &edited)
{
    const QString name = QStringLiteral("DEMO.\"Nightly\"");
    return render(SchedulerBlock(ScheduleChanges(loaded, edited, name), ScheduleCreate(edited, name)));
}

// Covers both results of the choice. An edit that changes nothing in meaning, such as the
// frequency "monthly" for MONTHLY, has to give the create block with the interval in its stored
// spelling.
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
             // One changed field rewrites the whole interval, as the server holds it as a single
             // attribute. The blank in "05, 06" is kept, and the day list is written in the same
             // style as MON, FRI.
             d.timing.fields.ByHour = QStringLiteral("05, 06");
             // A missing date is written as to_date(null), which keeps the value typed as a date
             // for the overloaded set_attribute.
             d.timing.endDate.reset();
             // For a schedule an emptied comment becomes a set_attribute call with ''. Windows and
             // chains use set_attribute_null instead, so the object kinds cannot share one
             // expectation.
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
             // Only the two edited attributes may appear: 3 February 2026 22:05 becomes 03-02-2026
             // 22:05:00, while the end date and the interval stay out of the block.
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

// The base window is disabled and belongs to two of the three groups, so edits can cover joining,
// leaving and staying. No start or end date is set, which the create call shows as to_date(null).
WindowDef nightWindow()
{
    WindowDef def;
    // This bare name goes into create_window, whose window_name carries no owner. The other calls
    // use the owner-qualified name that the tests pass separately.
    def.name = QStringLiteral("NIGHT_WINDOW");
    def.timing.repeatInterval = QStringLiteral("FREQ=DAILY;BYHOUR=22");
    ParseRepeatIntervalString(def.timing.repeatInterval, def.timing.fields);
    def.priority = QStringLiteral("LOW");
    def.duration = QStringLiteral("+000 06:00:00");
    // A new window is enabled by default, so FALSE needs a disable call after the create call,
    // while TRUE needs no call at all.
    def.enabled = QStringLiteral("FALSE");
    def.comments = QStringLiteral("Nights");
    def.groups = {{QStringLiteral("A_GROUP"), true}, {QStringLiteral("B_GROUP"), false}, {QStringLiteral("C_GROUP"), true}};
    return def;
}

// Two names are at work here: create_window takes the bare one from the definition, and every
// later call takes SYS.NIGHT_WINDOW. A group can only be joined once the window exists, so the add
// calls follow the create call.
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
             // A_GROUP loses the window and B_GROUP gains it, which gives one remove and one add
             // call in list order. C_GROUP is a member before and after, so it gets no line.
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
             // The loaded plan is empty, so this is a first value and not a replacement. The calls
             // come out in a fixed order of plan, priority and duration, whatever the order of the
             // edits.
             d.resourcePlan = QStringLiteral("NIGHT_PLAN");
         },
         "begin\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'resource_plan', value => 'NIGHT_PLAN');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'window_priority', value => 'HIGH');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHT_WINDOW', attribute => 'duration', value => '+000 07:00:00');\n"
         "end;\n"
         "/\n"},
        {"a new hour keeps the window's own interval; a new comment", [](WindowDef &d) {
             // The hour goes from 22 to 23 and the interval is rebuilt as Freq=DAILY;ByHour=23.
             // The window has no schedule name, so repeat_interval is the attribute to set. The
             // comment call comes before it.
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

    // A window on a named schedule passes schedule_name in place of start_date, repeat_interval
    // and end_date, although the fixture still holds its own interval. With no groups and enabled
    // TRUE, the create call must stand alone.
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

// A window group takes its windows as one comma-separated list, so several joining windows share a
// call. This differs from a window joining groups, where each group needs its own call.
TEST(SchedulerBlocks, WindowGroupChangesOrCreate)
{
    WindowGroupDef loaded;
    // The double quotes belong to the name and are passed on inside the literal. As with windows,
    // the create call uses this bare name and the change calls the one with its owner.
    loaded.name = QStringLiteral("\"Wg\"");
    loaded.enabled = QStringLiteral("TRUE");
    loaded.comments = QStringLiteral("It's night");
    // Members and non-members alternate, so the list has to be filtered by the flag: W2 and W4
    // give 'W2,W4'.
    loaded.windows = {{QStringLiteral("W1"), false}, {QStringLiteral("W2"), true}, {QStringLiteral("W3"), false}, {QStringLiteral("W4"), true}};
    const QString name = QStringLiteral("SYS.\"Wg\"");
    // Comparing the definition with itself gives no changes, which selects the create form. No
    // enable call follows, though enabled is TRUE.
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
    // W1 and W3 join, so they are gathered into one add call with 'W1,W3'. W4 leaves through a
    // separate remove call, and W2, a member on both sides, appears in neither.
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

// Empty attributes are left out of create_chain, so the last comma and the closing parenthesis
// move with the number of arguments. A chain is created disabled, so TRUE adds an enable call and
// FALSE adds nothing, the reverse of a window.
TEST(SchedulerBlocks, ChainCreate)
{
    const struct
    {
        const char *what;
        // Filled by position: rule set, evaluation interval, comments, enabled. All four are
        // strings, so reordering the members would still compile and put values in the wrong
        // arguments.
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

// Checks that a change writes only the attributes that differ. The loaded chain is enabled and has
// all attributes set, so each row can replace or clear any of them.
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
             // The chain is enabled before and after this edit, so no enable call is expected,
             // only the two attribute calls. The quote in the comment is doubled.
             d.ruleSet = QStringLiteral("RS_OWN");
             d.comments = QStringLiteral("It's loading");
         },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_CHAIN', attribute => 'rule_set_name', value => 'RS_OWN');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_CHAIN', attribute => 'comments', value => 'It''s loading');\n"},
        {"interval and comment emptied",
         [](ChainDef &d) {
             // An emptied attribute is reset with set_attribute_null, which takes no value
             // argument, so nothing is passed as ''.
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
    // The rows above all start from an enabled chain, so the step from FALSE to TRUE is checked
    // here with the loaded definition as the edited side. The list is compared directly, which
    // also fixes the two-space indent and shows that a line carries no line end of its own.
    ChainDef disabled = loaded;
    disabled.enabled = QStringLiteral("FALSE");
    EXPECT_EQ(ChainChanges(disabled, loaded, QStringLiteral("LOAD_CHAIN")),
              QStringList{QStringLiteral("  sys.dbms_scheduler.enable(name => 'LOAD_CHAIN');")});
}

// The calls of a change, one a line, as the block holds them between begin and end.
QString joined(const QStringList &lines)
{
    // An empty list gives an empty text and not a lone line end, so a row for "unchanged" can
    // simply expect "". Line ends stay bare "\n" here, so the expected texts are compared without
    // golden().
    return lines.join(u'\n') + (lines.isEmpty() ? "" : "\n");
}

TEST(SchedulerBlocks, JobClassCreateAndChanges)
{
    // Filled by position. The third value is empty and gives no argument in the create call. The
    // log history is kept as text, though it is written as a number.
    JobClassDef loaded{QStringLiteral("NIGHTLY"), QStringLiteral("BATCH_GROUP"), {}, QStringLiteral("FAILED RUNS"), QStringLiteral("30"),
                       QStringLiteral("Night's work")};
    // The logging level becomes a package constant and not a string: "FAILED RUNS" is lowered, its
    // blank turned into an underscore, and gives sys.dbms_scheduler.logging_failed_runs. Quoting
    // it, or the 30 of the log history, would change the type of the argument.
    EXPECT_EQ(render(SchedulerBlock({}, JobClassCreate(loaded, QStringLiteral("SYS.NIGHTLY")))),
              golden("begin\n"
                     "  sys.dbms_scheduler.create_job_class(job_class_name          => 'SYS.NIGHTLY',\n"
                     "                                      resource_consumer_group => 'BATCH_GROUP',\n"
                     "                                      logging_level           => sys.dbms_scheduler.logging_failed_runs,\n"
                     "                                      log_history             => 30,\n"
                     "                                      comments                => 'Night''s work');\n"
                     "end;\n"
                     "/\n"));
    EXPECT_TRUE(JobClassChanges(loaded, loaded, QStringLiteral("SYS.NIGHTLY")).isEmpty());
    JobClassDef edited = loaded;
    // Three kinds of value in one edit: the cleared group is reset with set_attribute_null, FULL
    // maps to logging_full, and 7 is written without quotes. The untouched comment must not
    // appear.
    edited.resourceConsumerGroup.clear();
    edited.loggingLevel = QStringLiteral("FULL");
    edited.logHistory = QStringLiteral("7");
    EXPECT_EQ(joined(JobClassChanges(loaded, edited, QStringLiteral("SYS.NIGHTLY"))),
              QStringLiteral("  sys.dbms_scheduler.set_attribute_null(name => 'SYS.NIGHTLY', attribute => 'resource_consumer_group');\n"
                             "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHTLY', attribute => 'logging_level', value => sys.dbms_scheduler.logging_full);\n"
                             "  sys.dbms_scheduler.set_attribute(name => 'SYS.NIGHTLY', attribute => 'log_history', value => 7);\n"));
}

// An enabled program with two arguments. The second has its last flag set and the type JOB_NAME.
// It counts in number_of_arguments, which is 2, but the expected create text has a define call for
// the first argument only.
ProgramDef loadProgram()
{
    return {QStringLiteral("STORED_PROCEDURE"),
            QStringLiteral("LOAD_DAY"),
            QStringLiteral("TRUE"),
            {},
            {{1, QStringLiteral("DAY"), QStringLiteral("DATE"), {}, false}, {2, QStringLiteral("JOB"), QStringLiteral("JOB_NAME"), {}, true}}};
}

// The order of the calls matters: the program is created with enabled => false even though the
// definition says TRUE, then its argument is defined, and only then is it enabled. An argument
// without a default gets default_value => ''.
TEST(SchedulerBlocks, ProgramCreateDefinesArgumentsBeforeEnabling)
{
    EXPECT_EQ(render(SchedulerBlock({}, ProgramCreate(loadProgram(), QStringLiteral("LOAD_PROG")))),
              golden("begin\n"
                     "  sys.dbms_scheduler.create_program(program_name        => 'LOAD_PROG',\n"
                     "                                    program_type        => 'STORED_PROCEDURE',\n"
                     "                                    program_action      => 'LOAD_DAY',\n"
                     "                                    number_of_arguments => 2,\n"
                     "                                    enabled             => false);\n"
                     "  sys.dbms_scheduler.define_program_argument(program_name => 'LOAD_PROG', argument_position => 1, "
                     "argument_name => 'DAY', argument_type => 'DATE', default_value => '');\n"
                     "  sys.dbms_scheduler.enable(name => 'LOAD_PROG');\n"
                     "end;\n"
                     "/\n"));
}

// Any change first disables the program, and an enable call at the end restores it only if the
// edited definition is enabled. An unchanged program must give no lines at all, not an idle
// disable and enable pair.
TEST(SchedulerBlocks, ProgramChanges)
{
    const ProgramDef loaded = loadProgram();
    const QString name = QStringLiteral("LOAD_PROG");
    const struct
    {
        const char *what;
        std::function<void(ProgramDef &)> edit;
        const char *lines;
    } cases[] = {
        {"unchanged: nothing", [](ProgramDef &) {}, ""},
        {"a comment alone, the program stays enabled", [](ProgramDef &d) { d.comments = QStringLiteral("Daily"); },
         "  sys.dbms_scheduler.disable(name => 'LOAD_PROG');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_PROG', attribute => 'comments', value => 'Daily');\n"
         "  sys.dbms_scheduler.enable(name => 'LOAD_PROG');\n"},
        {"disabled with an argument dropped and another added",
         [](ProgramDef &d) {
             // The leading disable call already leaves the program in the wanted state, so the
             // closing enable call is missing here.
             d.enabled = QStringLiteral("FALSE");
             // Arguments are matched by position number and not by list index. After this removal
             // JOB is first in the list but still has position 2, so position 1 is dropped and
             // position 2 stays untouched.
             d.arguments.removeFirst();
             d.arguments << ProgramArgument{3, QStringLiteral("MODE"), QStringLiteral("VARCHAR2"), QStringLiteral("FULL"), false};
         },
         "  sys.dbms_scheduler.disable(name => 'LOAD_PROG');\n"
         "  sys.dbms_scheduler.drop_program_argument(program_name => 'LOAD_PROG', argument_position => 1);\n"
         "  sys.dbms_scheduler.define_program_argument(program_name => 'LOAD_PROG', argument_position => 3, "
         "argument_name => 'MODE', argument_type => 'VARCHAR2', default_value => 'FULL');\n"},
        {"an argument's default changed", [](ProgramDef &d) { d.arguments[0].defaultValue = QStringLiteral("SYSDATE"); },
         "  sys.dbms_scheduler.disable(name => 'LOAD_PROG');\n"
         "  sys.dbms_scheduler.define_program_argument(program_name => 'LOAD_PROG', argument_position => 1, "
         "argument_name => 'DAY', argument_type => 'DATE', default_value => 'SYSDATE');\n"
         "  sys.dbms_scheduler.enable(name => 'LOAD_PROG');\n"},
    };
    for (const auto &c : cases) {
        ProgramDef edited = loaded;
        c.edit(edited);
        EXPECT_EQ(joined(ProgramChanges(loaded, edited, name)), QString::fromUtf8(c.lines)) << c.what;
    }
}

// An enabled job with its own type, action and timing and neither a program nor a schedule. Its
// interval is parsed into fields, as for the schedule, so that an edit of one field can be seen.
JobDef loadJob()
{
    JobDef def;
    def.type = QStringLiteral("PLSQL_BLOCK");
    def.action = QStringLiteral("load_day;");
    def.timing.repeatInterval = QStringLiteral("FREQ=DAILY");
    ParseRepeatIntervalString(def.timing.repeatInterval, def.timing.fields);
    def.enabled = QStringLiteral("TRUE");
    def.autoDrop = QStringLiteral("FALSE");
    return def;
}

// Checks both ways to create a job: with its own action and timing, and with a named program and
// schedule. The create call has enabled => false in either case, and an enable call follows only
// when the definition asks for it.
TEST(SchedulerBlocks, JobCreate)
{
    JobDef def = loadJob();
    // All parts differ, so a swap would show: 2 January 2027 03:04:05 is written as 02-01-2027
    // 03:04:05. The end date stays unset and is still passed, as to_date(null).
    def.timing.startDate = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5));
    def.comments = QStringLiteral("Loads");
    EXPECT_EQ(render(SchedulerBlock({}, JobCreate(def, QStringLiteral("LOAD_JOB")))),
              golden("begin\n"
                     "  sys.dbms_scheduler.create_job(job_name        => 'LOAD_JOB',\n"
                     "                                job_type        => 'PLSQL_BLOCK',\n"
                     "                                job_action      => 'load_day;',\n"
                     "                                start_date      => to_date('02-01-2027 03:04:05', 'dd-mm-yyyy hh24:mi:ss'),\n"
                     "                                repeat_interval => 'FREQ=DAILY',\n"
                     "                                end_date        => to_date(null),\n"
                     "                                enabled         => false,\n"
                     "                                auto_drop       => false,\n"
                     "                                comments        => 'Loads');\n"
                     "  sys.dbms_scheduler.enable(name => 'LOAD_JOB');\n"
                     "end;\n"
                     "/\n"));
    // The type, action, start date and interval set earlier are still in def. Naming a program
    // must keep out job_type and job_action, and naming a schedule must keep out the three timing
    // arguments.
    def.program = QStringLiteral("APP.LOAD_PROG");
    def.schedule = QStringLiteral("SYS.NIGHTS");
    def.jobClass = QStringLiteral("NIGHTLY");
    def.enabled = QStringLiteral("FALSE");
    def.comments.clear();
    // Argument 2 has no value, so it gets no set_job_argument_value call. Argument 1 gets one
    // after create_job, since the job has to exist first.
    def.arguments = {{1, QStringLiteral("01-01-2027")}, {2, {}}};
    EXPECT_EQ(joined(JobCreate(def, QStringLiteral("LOAD_JOB"))),
              QStringLiteral("  sys.dbms_scheduler.create_job(job_name        => 'LOAD_JOB',\n"
                             "                                program_name    => 'APP.LOAD_PROG',\n"
                             "                                schedule_name   => 'SYS.NIGHTS',\n"
                             "                                job_class       => 'NIGHTLY',\n"
                             "                                enabled         => false,\n"
                             "                                auto_drop       => false);\n"
                             "  sys.dbms_scheduler.set_job_argument_value(job_name => 'LOAD_JOB', argument_position => 1, "
                             "argument_value => '01-01-2027');\n"));
}

// Unlike a program, a job is changed without a disable and enable pair around the calls, so each
// row lists just the attributes that differ.
TEST(SchedulerBlocks, JobChangesWriteOnlyWhatChanged)
{
    JobDef loaded = loadJob();
    loaded.arguments = {{1, QStringLiteral("A")}};
    const struct
    {
        const char *what;
        std::function<void(JobDef &)> edit;
        const char *lines;
    } cases[] = {
        {"unchanged: nothing", [](JobDef &) {}, ""},
        {"the action and an argument value, then disabled",
         [](JobDef &d) {
             // The expected order is attribute, argument value, then the disable call last,
             // independent of the order in which the edits are made.
             d.action = QStringLiteral("load_week;");
             d.arguments[0].value = QStringLiteral("B");
             d.enabled = QStringLiteral("FALSE");
         },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'job_action', value => 'load_week;');\n"
         "  sys.dbms_scheduler.set_job_argument_value(job_name => 'LOAD_JOB', argument_position => 1, argument_value => 'B');\n"
         "  sys.dbms_scheduler.disable(name => 'LOAD_JOB');\n"},
        {"a program and a schedule named: the own type and timing are not written",
         [](JobDef &d) {
             // The type and the interval field are changed too, but neither may be written: the
             // named program supplies the action and the named schedule the timing. Two calls are
             // expected for four edits.
             d.program = QStringLiteral("APP.LOAD_PROG");
             d.type = QStringLiteral("STORED_PROCEDURE");
             d.schedule = QStringLiteral("SYS.NIGHTS");
             d.timing.fields.Interval = QStringLiteral("2");
         },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'program_name', value => 'APP.LOAD_PROG');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'schedule_name', value => 'SYS.NIGHTS');\n"},
        {"auto drop on, the interval's field changed",
         [](JobDef &d) {
             // auto_drop is passed as the boolean true without quotes, although the definition
             // holds the text TRUE. It follows the interval, which is rebuilt as
             // Freq=DAILY;Interval=2.
             d.autoDrop = QStringLiteral("TRUE");
             d.timing.fields.Interval = QStringLiteral("2");
         },
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'repeat_interval', value => 'Freq=DAILY;Interval=2');\n"
         "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'auto_drop', value => true);\n"},
    };
    for (const auto &c : cases) {
        JobDef edited = loaded;
        c.edit(edited);
        EXPECT_EQ(joined(JobChanges(loaded, edited, QStringLiteral("LOAD_JOB"))), QString::fromUtf8(c.lines)) << c.what;
    }
    // The loaded side has the program here and the edited side has none. Type and action are equal
    // on both sides, so a plain comparison would skip them, but they must be written because the
    // job no longer gets them from the program. The program name is cleared first.
    JobDef fromProgram = loaded;
    fromProgram.program = QStringLiteral("APP.LOAD_PROG");
    EXPECT_EQ(joined(JobChanges(fromProgram, loaded, QStringLiteral("LOAD_JOB"))),
              QStringLiteral("  sys.dbms_scheduler.set_attribute_null(name => 'LOAD_JOB', attribute => 'program_name');\n"
                             "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'job_type', value => 'PLSQL_BLOCK');\n"
                             "  sys.dbms_scheduler.set_attribute(name => 'LOAD_JOB', attribute => 'job_action', value => 'load_day;');\n"))
        << "a job leaving its program writes its own type and action";
}

// All revokes come before all grants. SALES needs both for the same privilege, and in the other
// order the revoke would take away what had just been granted.
TEST(SchedulerBlocks, GrantChangesRevokeThenGrant)
{
    // SALES loses its grant option, HR has no row on the edited side, and PUBLIC gains the option.
    // Each asks for a different mix of statements.
    const QList<SchedulerGrant> loaded{{QStringLiteral("SALES"), QStringLiteral("EXECUTE"), true},
                                       {QStringLiteral("HR"), QStringLiteral("ALTER"), false},
                                       {QStringLiteral("PUBLIC"), QStringLiteral("EXECUTE"), false}};
    // "sales" matches SALES, and since the option cannot be revoked alone, it gives a revoke and a
    // plain grant. PUBLIC needs one grant with the option and no revoke. "ops" is new and is
    // written as OPS, and the row without a grantee gives nothing.
    const QList<SchedulerGrant> edited{{QStringLiteral("sales"), QStringLiteral("EXECUTE"), false},
                                       {QStringLiteral("PUBLIC"), QStringLiteral("EXECUTE"), true},
                                       {QStringLiteral("ops"), QStringLiteral("ALTER"), false},
                                       {QString(), QStringLiteral("ALTER"), false}};
    EXPECT_EQ(render({SchedulerGrantChanges(loaded, edited, QStringLiteral("DEMO.LOAD_JOB"))}),
              golden("-- Grant/Revoke object privileges\n"
                     "revoke alter on DEMO.LOAD_JOB from HR;\n"
                     "revoke execute on DEMO.LOAD_JOB from SALES;\n"
                     "grant execute on DEMO.LOAD_JOB to SALES;\n"
                     "grant execute on DEMO.LOAD_JOB to PUBLIC with grant option;\n"
                     "grant alter on DEMO.LOAD_JOB to OPS;\n"))
        << "the grant option taken away is a revoke and a grant; a grantee matched without regard to case; a row without one ignored";
    // Equal lists must leave the block without statements, so that no revoke or grant is run for
    // nothing.
    EXPECT_TRUE(SchedulerGrantChanges(loaded, loaded, QStringLiteral("DEMO.LOAD_JOB")).statements.isEmpty());
}

// The owner is shown only if it is not empty and differs from the current one, DEMO. The
// comparison respects case, so "demo" counts as another owner and gives demo.RS. An empty name
// gives an empty text even with an owner, never a bare "SYS.".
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
