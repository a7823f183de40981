/*
 * Reads Oracle Scheduler objects from the dictionary views and turns the rows into the definitions
 * that the editors and the DDL text work from. Single-object readers return no value when the view
 * has no matching row; otherwise they fill a record from row 0, sharing one helper for dates and
 * repeat intervals and one for membership lists. Schedule reads try the DBA view first and
 * remember through a caller-owned flag when they had to drop to the ALL view. The Ddl functions at
 * the end run such a reader on the main session and render the create calls, or give an empty
 * string when the object is not found.
 */
#include "editors/ddl/SchedulerReads.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "shell/datamodules/TDM.h"

#include <algorithm>

namespace {

// A null column and a value that cannot be read as a date both come back as no date, so callers
// need only one test. Values that the variant cannot convert itself get a second try as text in
// the fixed mask.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    QDateTime date = value.toDateTime();
    if (!date.isValid())
        date = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

// Works for schedules and windows alike because both views use these column names. It reads row 0
// without a check, so callers test for an empty result first. The interval is kept both as stored
// text and as split fields: intervalToWrite compares the two and returns the stored text while the
// fields are unchanged.
SchedulerTiming timingOf(const DictionaryRows &rows)
{
    SchedulerTiming timing;
    timing.startDate = dateOf(rows.value(0, QStringLiteral("START_DATE")));
    timing.endDate = dateOf(rows.value(0, QStringLiteral("END_DATE")));
    timing.repeatInterval = rows.text(0, QStringLiteral("REPEAT_INTERVAL"));
    ParseRepeatIntervalString(timing.repeatInterval, timing.fields);
    return timing;
}

// Relies on column order, not on column names: the name must come first and the 0 or 1 flag
// second, as the query in membership selects them.
QList<SchedulerMember> membersOf(const DictionaryRows &rows)
{
    QList<SchedulerMember> members;
    members.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows)
        members.append({GetEngName(row.value(0).toString()), row.value(1).toInt() == 1});
    return members;
}

// Every row of a scheduler view by its name column, ticked where the window group members pair it
// with `bound` in the other column.
QList<SchedulerMember> membership(OracleSession &session, const char *view, const char *nameColumn, const char *boundColumn,
                                  const QString &bound)
{
    const QString name = QLatin1StringView(nameColumn);
    // The condition on the bound column belongs to the join, not to a where clause: there it would
    // drop the unmatched rows, and the list must also show what is not ticked. For window W1 that
    // belongs to G1 but not to G2, the join finds a partner for G1 only, so the rows are G1 with 1
    // and G2 with 0. View and column names cannot be bind variables, so they are put into the
    // text, while the object name is bound.
    return membersOf(ReadRows(session,
                              QStringLiteral("select\r\n  l.%1,\r\n  case when wm.%1 is null then 0 else 1 end h\r\nfrom\r\n"
                                             "  sys.all_scheduler_%2 l\r\n  left join sys.all_scheduler_wingroup_members wm\r\n"
                                             "    on wm.%1 = l.%1 and wm.%3 = :n\r\norder by 1")
                                  .arg(name, QLatin1StringView(view), QLatin1StringView(boundColumn)),
                              {QStringLiteral("n")}, {bound}));
}

// The placeholder takes the view prefix, dba or all; both views are read with the same columns and
// the same two binds.
const QString kScheduleQuery = QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.%1_scheduler_schedules\r\nwhere\r\n  owner = :o\r\n"
                                              "  and schedule_name = :n");

} // namespace

// `allView` is both input and output. Once it is true the DBA view is skipped, so a caller that
// keeps the flag pays for the failed attempt only once.
std::optional<ScheduleRecord> ReadSchedule(OracleSession &session, const QString &owner, const QString &name, bool &allView)
{
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{owner, name};
    DictionaryRows rows;
    if (!allView) {
        try {
            rows = ReadRows(session, kScheduleQuery.arg(QStringLiteral("dba")), names, values);
        } catch (const std::exception &) {
            // Without the grant on the DBA view the ALL view still shows the user's schedules.
            allView = true;
        }
    }
    // A separate test rather than an else, because the catch above sets the flag and the read must
    // then go on here. An empty DBA result does not lead here, and an exception from this second
    // read goes to the caller.
    if (allView)
        rows = ReadRows(session, kScheduleQuery.arg(QStringLiteral("all")), names, values);
    if (rows.isEmpty())
        return std::nullopt;
    ScheduleRecord record;
    record.owner = rows.text(0, QStringLiteral("OWNER"));
    record.name = rows.text(0, QStringLiteral("SCHEDULE_NAME"));
    record.type = rows.text(0, QStringLiteral("SCHEDULE_TYPE"));
    record.def.timing = timingOf(rows);
    record.def.comments = rows.text(0, QStringLiteral("COMMENTS"));
    return record;
}

std::optional<WindowRecord> ReadWindow(OracleSession &session, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_scheduler_windows\r\nwhere\r\n"
                                                                 "  window_name = :n"),
                                         {QStringLiteral("n")}, {name});
    if (rows.isEmpty())
        return std::nullopt;
    WindowRecord record;
    WindowDef &def = record.def;
    def.name = GetEngName(rows.text(0, QStringLiteral("WINDOW_NAME")));
    def.resourcePlan = rows.text(0, QStringLiteral("RESOURCE_PLAN"));
    // An empty scheduleName is what marks a window that runs on its own timing, so the owner is
    // joined on only when a schedule is really named.
    if (const QString schedule = rows.text(0, QStringLiteral("SCHEDULE_NAME")); !schedule.isEmpty())
        def.scheduleName = GetEngName2(rows.text(0, QStringLiteral("SCHEDULE_OWNER")), schedule);
    def.timing = timingOf(rows);
    def.priority = rows.text(0, QStringLiteral("WINDOW_PRIORITY"));
    def.duration = rows.text(0, QStringLiteral("DURATION"));
    def.enabled = rows.text(0, QStringLiteral("ENABLED"));
    def.comments = rows.text(0, QStringLiteral("COMMENTS"));
    // Takes the name as it was passed in, not def.name: the query compares it with the dictionary
    // value, and the written form may differ from that.
    def.groups = ReadGroupsOfWindow(session, name);
    record.active = rows.text(0, QStringLiteral("ACTIVE"));
    return record;
}

// Lists the window groups, ticking those that contain the window. ReadWindowsOfGroup is the mirror
// image, with the two name columns swapped.
QList<SchedulerMember> ReadGroupsOfWindow(OracleSession &session, const QString &window)
{
    return membership(session, "window_groups", "window_group_name", "window_name", window);
}

// The rows come newest first, with the view's columns passed through unchanged.
DictionaryRows ReadWindowDetails(OracleSession &session, const QString &window)
{
    return ReadRows(session, QStringLiteral("select *\r\nfrom sys.all_scheduler_window_details\r\nwhere window_name = :n\r\norder by log_date desc"),
                    {QStringLiteral("n")}, {window});
}

std::optional<WindowGroupRecord> ReadWindowGroup(OracleSession &session, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_scheduler_window_groups\r\nwhere\r\n"
                                                                 "  window_group_name = :n"),
                                         {QStringLiteral("n")}, {name});
    if (rows.isEmpty())
        return std::nullopt;
    WindowGroupRecord record;
    record.def.name = GetEngName(rows.text(0, QStringLiteral("WINDOW_GROUP_NAME")));
    record.def.enabled = rows.text(0, QStringLiteral("ENABLED"));
    record.def.comments = rows.text(0, QStringLiteral("COMMENTS"));
    record.def.windows = ReadWindowsOfGroup(session, name);
    record.nextStartDate = rows.text(0, QStringLiteral("NEXT_START_DATE"));
    return record;
}

QList<SchedulerMember> ReadWindowsOfGroup(OracleSession &session, const QString &group)
{
    return membership(session, "windows", "window_name", "window_group_name", group);
}

QList<SchedulerProgram> ReadSchedulerPrograms(OracleSession &session)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select\r\n  owner||'.'||program_name n,\r\n  program_type,\r\n"
                                                                 "  program_action\r\nfrom\r\n  sys.all_scheduler_programs"));
    QList<SchedulerProgram> programs;
    for (const QVariantList &row : rows.rows)
        programs.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
    // Sorted here by QString comparison, so the order does not depend on the session's sort
    // settings. The comparison is case-sensitive: B comes before a.
    std::sort(programs.begin(), programs.end(), [](const SchedulerProgram &a, const SchedulerProgram &b) { return a.name < b.name; });
    return programs;
}

namespace {

// With `withOwner` the query must select the owner first and the name second, giving for example
// HR.NIGHTLY; without it only the first column is read. Sorting happens after joining, so names
// are grouped by owner.
QStringList sortedNames(const DictionaryRows &rows, bool withOwner)
{
    QStringList names;
    for (const QVariantList &row : rows.rows)
        names << (withOwner ? row.value(0).toString() + u'.' + row.value(1).toString() : row.value(0).toString());
    names.sort();
    return names;
}

} // namespace

QStringList ReadJobClassNames(OracleSession &session)
{
    return sortedNames(ReadRows(session, QStringLiteral("select\r\n  job_class_name\r\nfrom\r\n  sys.all_scheduler_job_classes")), false);
}

// Follows the same flag protocol as ReadSchedule, so one flag can serve both functions.
QStringList ReadScheduleNames(OracleSession &session, bool &allView)
{
    const QString query = QStringLiteral("select\r\n  owner,\r\n  schedule_name\r\nfrom\r\n  sys.%1_scheduler_schedules");
    if (!allView) {
        try {
            return sortedNames(ReadRows(session, query.arg(QStringLiteral("dba"))), true);
        } catch (const std::exception &) {
            // Without the grant on the DBA view the ALL view still lists the user's schedules.
            allView = true;
        }
    }
    return sortedNames(ReadRows(session, query.arg(QStringLiteral("all"))), true);
}

// An empty owner drops the owner condition altogether instead of binding an empty value, which
// Oracle treats as null and which would match no row. The lookup is then by name alone.
DictionaryRows ReadSchedulerRow(OracleSession &session, const QString &view, const QString &nameColumn, const QString &owner,
                                const QString &name)
{
    if (owner.isEmpty())
        return ReadRows(session, QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_scheduler_%1\r\nwhere\r\n  %2 = :n").arg(view, nameColumn),
                        {QStringLiteral("n")}, {name});
    return ReadRows(session,
                    QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_scheduler_%1\r\nwhere\r\n  owner = :o\r\n  and %2 = :n").arg(view, nameColumn),
                    {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
}

// `kind` fills both the view name and the name column: program reads all_scheduler_program_args by
// program_name. Rows arrive in argument position order.
DictionaryRows ReadSchedulerArguments(OracleSession &session, const QString &kind, const QString &owner, const QString &name)
{
    return ReadRows(session,
                    QStringLiteral("select *\r\nfrom sys.all_scheduler_%1_args\r\nwhere owner = :o and %1_name = :n\r\n"
                                   "order by argument_position")
                        .arg(kind),
                    {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
}

// For user HR, a rule set R1 owned by HR or without an owner is shown as R1, and one owned by APP
// as APP.R1. Without a name the result is empty even if an owner is given. The owner comparison is
// case-sensitive.
QString ChainRuleSetName(const QString &owner, const QString &name, const QString &user)
{
    if (name.isEmpty())
        return {};
    return owner.isEmpty() || owner == user ? name : owner + u'.' + name;
}

std::optional<ChainRecord> ReadChain(OracleSession &session, const QString &owner, const QString &name, const QString &user,
                                     bool withParts)
{
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{owner, name};
    const DictionaryRows chain = ReadSchedulerRow(session, QStringLiteral("chains"), QStringLiteral("chain_name"), owner, name);
    if (chain.isEmpty())
        return std::nullopt;
    ChainRecord record;
    record.def.ruleSet = ChainRuleSetName(chain.text(0, QStringLiteral("RULE_SET_OWNER")), chain.text(0, QStringLiteral("RULE_SET_NAME")), user);
    record.def.evaluationInterval = chain.text(0, QStringLiteral("EVALUATION_INTERVAL"));
    record.def.comments = chain.text(0, QStringLiteral("COMMENTS"));
    record.def.enabled = chain.text(0, QStringLiteral("ENABLED"));
    // Without parts, the steps, rules and privileges stay at their defaults and three queries are
    // saved; the definition is already complete at this point.
    if (!withParts)
        return record;
    record.steps = ReadRows(session,
                            QStringLiteral("select * from sys.all_scheduler_chain_steps\r\nwhere owner = :o and chain_name = :n\r\n"
                                           "order by step_name"),
                            names, values);
    record.rules = ReadRows(session,
                            QStringLiteral("select * from sys.all_scheduler_chain_rules\r\nwhere owner = :o and chain_name = :n\r\n"
                                           "order by rule_owner, rule_name"),
                            names, values);
    record.privileges = ReadObjectPrivileges(session, owner, name);
    return record;
}

// Grants on scheduler objects appear in the same view as table grants, so the object's owner and
// name are matched against its table columns. Grantees are ordered without regard to case.
DictionaryRows ReadObjectPrivileges(OracleSession &session, const QString &owner, const QString &name)
{
    return ReadRows(session,
                    QStringLiteral("select *\r\nfrom sys.all_tab_privs\r\nwhere\r\n  table_schema = :o\r\n  and table_name = :n\r\n"
                                   "order by upper(grantee)"),
                    {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
}

// The empty change list makes SchedulerBlock choose the create calls. The current user is passed
// on so that a rule set of their own is written without its owner.
QString ChainDdl(const QString &owner, const QString &name)
{
    const std::optional<ChainRecord> record = ReadChain(DM->OraSessionMain, owner, name, DdlContext::current().user, false);
    return record ? RenderDdl(SchedulerBlock({}, ChainCreate(record->def, GetFullVariantObjName(owner, name))), DdlContext::current())
                  : QString();
}

QString ScheduleDdl(const QString &owner, const QString &name)
{
    // The flag lives only for this call, so each call tries the DBA view afresh.
    bool allView = false;
    const std::optional<ScheduleRecord> record = ReadSchedule(DM->OraSessionMain, owner, name, allView);
    return record ? RenderDdl(SchedulerBlock({}, ScheduleCreate(record->def, GetFullVariantObjName(owner, name))), DdlContext::current())
                  : QString();
}

// Windows are looked up by name alone and belong to SYS, so that owner is supplied here for the
// full name. The same holds for window groups below.
QString WindowDdl(const QString &name)
{
    const std::optional<WindowRecord> record = ReadWindow(DM->OraSessionMain, name);
    return record ? RenderDdl(SchedulerBlock({}, WindowCreate(record->def, GetFullVariantObjName(QStringLiteral("SYS"), name))),
                              DdlContext::current())
                  : QString();
}

QString WindowGroupDdl(const QString &name)
{
    const std::optional<WindowGroupRecord> record = ReadWindowGroup(DM->OraSessionMain, name);
    return record ? RenderDdl(SchedulerBlock({}, WindowGroupCreate(record->def, GetFullVariantObjName(QStringLiteral("SYS"), name))),
                              DdlContext::current())
                  : QString();
}
