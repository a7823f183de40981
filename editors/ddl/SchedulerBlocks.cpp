/*
 * Builds the lines of sys.dbms_scheduler calls for schedules, windows, window groups, chains, job
 * classes, programs and jobs, plus the grants on such objects. For each kind one function compares
 * the loaded with the edited definition and returns the lines for what differs, and another writes
 * the create call; SchedulerBlock wraps the chosen lines in begin and end. Helpers that find no
 * difference return an empty string, which withoutEmpty drops. The order of the lines is the order
 * of execution, which matters where an object must be disabled during a change or enabled after
 * it.
 */
#include "editors/ddl/SchedulerBlocks.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/StatementText.h"

#include <algorithm>

namespace {

// The two leading spaces are the indentation inside the begin and end that SchedulerBlock adds.
const QString kSchedulerCall = QStringLiteral("  sys.dbms_scheduler.");

// A missing or invalid date becomes to_date(null), so a date removed in the form is cleared on the
// server too. 5 March 2024 at 14:30 gives to_date('05-03-2024 14:30:00', 'dd-mm-yyyy hh24:mi:ss').
QString dateValue(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("to_date(null)");
    return QStringLiteral("to_date('") + date->toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + QStringLiteral("', 'dd-mm-yyyy hh24:mi:ss')");
}

// An absent date and an invalid one count as the same, matching dateValue, which writes both as
// null.
bool sameDate(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    const bool hasA = a && a->isValid();
    const bool hasB = b && b->isValid();
    return hasA == hasB && (!hasA || *a == *b);
}

// `value` goes into the call as PL/SQL and must already be quoted or formed by the caller. The
// attribute is put between quotes without escaping, so it has to be a plain name.
QString setAttribute(const QString &fullName, const char *attribute, const QString &value)
{
    return kSchedulerCall + QStringLiteral("set_attribute(name => ") + SqlStringLiteral(fullName) + QStringLiteral(", attribute => '")
           + QLatin1StringView(attribute) + QStringLiteral("', value => ") + value + QStringLiteral(");");
}

QString nameCall(const char *routine, const QString &fullName)
{
    return kSchedulerCall + QLatin1StringView(routine) + QStringLiteral("(name => ") + SqlStringLiteral(fullName) + QStringLiteral(");");
}

// The change lines of the dates and the repeat interval, in the order start, interval, end.
QStringList timingChanges(const SchedulerTiming &loaded, const SchedulerTiming &edited, const QString &fullName)
{
    QStringList lines;
    if (!sameDate(loaded.startDate, edited.startDate))
        lines << setAttribute(fullName, "start_date", dateValue(edited.startDate));
    // Compares the text that would be written, so the test and the written line cannot disagree.
    if (const QString interval = edited.intervalToWrite(); interval != loaded.repeatInterval)
        lines << setAttribute(fullName, "repeat_interval", SqlStringLiteral(interval));
    if (!sameDate(loaded.endDate, edited.endDate))
        lines << setAttribute(fullName, "end_date", dateValue(edited.endDate));
    return lines;
}

// States are compared as text and only "TRUE" enables; a change to anything else writes disable.
QString enabledChange(const QString &loaded, const QString &edited, const QString &fullName)
{
    if (loaded == edited)
        return {};
    return nameCall(edited == u"TRUE" ? "enable" : "disable", fullName);
}

// How an attribute's value is written: a text literal, or as it stands (numbers, booleans, constants).
using ValueForm = QString (*)(const QString &);

// Anything but the upper-case TRUE is written as false.
QString booleanValue(const QString &flag)
{
    return flag == u"TRUE" ? QStringLiteral("true") : QStringLiteral("false");
}

// Written without quotes, so the text must already be a number.
QString numberValue(const QString &digits)
{
    return digits;
}

// Builds the name of a package constant: "FAILED RUNS" becomes
// sys.dbms_scheduler.logging_failed_runs.
QString loggingLevelValue(const QString &level)
{
    return QStringLiteral("sys.dbms_scheduler.logging_") + QString(level).replace(u' ', u'_').toLower();
}

// An attribute set to its new value, or to null when it was emptied.
QString textChange(const char *attribute, const QString &loaded, const QString &edited, const QString &fullName,
                   ValueForm form = SqlStringLiteral)
{
    // Unchanged text returns an empty string, and emptied text goes to set_attribute_null, so
    // `form` is not called with empty text here. "5" changed to "7" with numberValue ends as value
    // => 7.
    if (loaded == edited)
        return {};
    if (edited.isEmpty())
        return kSchedulerCall + QStringLiteral("set_attribute_null(name => ") + SqlStringLiteral(fullName)
               + QStringLiteral(", attribute => '") + QLatin1StringView(attribute) + QStringLiteral("');");
    return setAttribute(fullName, attribute, form(edited));
}

QString commentChange(const QString &loaded, const QString &edited, const QString &fullName)
{
    return textChange("comments", loaded, edited, fullName);
}

// `windows` may be one name or several joined by commas, since the package takes the list as one
// text.
QString memberCall(bool add, const QString &group, const QString &windows)
{
    return kSchedulerCall + (add ? QStringLiteral("add") : QStringLiteral("remove")) + QStringLiteral("_window_group_member(group_name => ")
           + SqlStringLiteral(group) + QStringLiteral(", window_list => ") + SqlStringLiteral(windows) + QStringLiteral(");");
}

// A call's arguments, the first after the call's opening and each further one under it.
QStringList callLines(const QString &opening, const QStringList &arguments)
{
    // Needs at least one argument. The opening's length sets the indentation, so further arguments
    // line up under the first; commas then go to all lines but the last, which gets the closing
    // parenthesis.
    QStringList lines{opening + arguments.first()};
    const QString indent(opening.size(), u' ');
    for (qsizetype i = 1; i < arguments.size(); ++i)
        lines << indent + arguments.at(i);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] += u',';
    lines.last() += QStringLiteral(");");
    return lines;
}

// Lets callers list their possible changes in the wanted order without testing each for a
// difference first.
QStringList withoutEmpty(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept;
}

// Serves schedules, windows and jobs alike. Missing dates are written out as null, not left out.
QStringList timingArguments(const SchedulerTiming &timing)
{
    return {QStringLiteral("start_date      => ") + dateValue(timing.startDate),
            QStringLiteral("repeat_interval => ") + SqlStringLiteral(timing.intervalToWrite()),
            QStringLiteral("end_date        => ") + dateValue(timing.endDate)};
}

} // namespace

// Takes the change lines when there are any and the create lines otherwise. The statement is
// marked as a PL/SQL block because its lines hold semicolons of their own.
QList<DdlBlock> SchedulerBlock(const QStringList &changes, const QStringList &create)
{
    QStringList lines = changes.isEmpty() ? create : changes;
    lines.prepend(QStringLiteral("begin"));
    lines.append(QStringLiteral("end;"));
    return {{{}, {{lines, DdlStatement::End::PlsqlBlock}}}};
}

// An emptied comment is set to an empty literal here, which Oracle treats as null; the other kinds
// go through commentChange and set_attribute_null.
QStringList ScheduleChanges(const ScheduleDef &loaded, const ScheduleDef &edited, const QString &fullName)
{
    QStringList changes = timingChanges(loaded.timing, edited.timing, fullName);
    if (edited.comments != loaded.comments)
        changes << setAttribute(fullName, "comments", SqlStringLiteral(edited.comments));
    return changes;
}

QStringList ScheduleCreate(const ScheduleDef &edited, const QString &fullName)
{
    return QStringList{QStringLiteral("  -- Create schedule")}
           + callLines(kSchedulerCall + QStringLiteral("create_schedule("),
                       QStringList{QStringLiteral("schedule_name   => ") + SqlStringLiteral(fullName)} + timingArguments(edited.timing)
                           + QStringList{QStringLiteral("comments        => ") + SqlStringLiteral(edited.comments)});
}

// State and comment come first, then the plain attributes, the window's own timing and last its
// group membership, which is changed by calls on the group and not on the window.
QStringList WindowChanges(const WindowDef &loaded, const WindowDef &edited, const QString &fullName)
{
    QStringList changes = withoutEmpty({enabledChange(loaded.enabled, edited.enabled, fullName),
                                        commentChange(loaded.comments, edited.comments, fullName)});
    // What the create call writes is changed in place too, so that an edit of it is not lost.
    const std::pair<const char *, QString WindowDef::*> texts[] = {{"resource_plan", &WindowDef::resourcePlan},
                                                                  {"window_priority", &WindowDef::priority},
                                                                  {"duration", &WindowDef::duration},
                                                                  {"schedule_name", &WindowDef::scheduleName}};
    // Attribute names are paired with the fields they are read from, so a further text attribute
    // needs just one more entry.
    for (const auto &[attribute, member] : texts)
        if (edited.*member != loaded.*member && !(edited.*member).isEmpty())
            changes << setAttribute(fullName, attribute, SqlStringLiteral(edited.*member));
    // A window tied to a named schedule takes its times from there, so differences in its own
    // timing are not written.
    if (edited.scheduleName.isEmpty())
        changes << timingChanges(loaded.timing, edited.timing, fullName);
    // Groups are matched by index, so both lists must hold the same groups in the same order;
    // entries beyond the shorter list are not looked at. A member flag gone from false to true
    // gives an add call for this window, the reverse a remove call.
    for (qsizetype i = 0; i < std::min(loaded.groups.size(), edited.groups.size()); ++i)
        if (const SchedulerMember &group = edited.groups.at(i); group.member != loaded.groups.at(i).member)
            changes << memberCall(group.member, group.name, fullName);
    return changes;
}

QStringList WindowCreate(const WindowDef &edited, const QString &fullName)
{
    QStringList arguments{QStringLiteral("window_name     => ") + SqlStringLiteral(edited.name),
                          QStringLiteral("resource_plan   => ") + SqlStringLiteral(edited.resourcePlan)};
    // Without a named schedule the window keeps its own timing.
    if (!edited.scheduleName.isEmpty())
        arguments << QStringLiteral("schedule_name   => ") + SqlStringLiteral(edited.scheduleName);
    else
        arguments << timingArguments(edited.timing);
    arguments << QStringLiteral("duration        => ") + SqlStringLiteral(edited.duration)
              << QStringLiteral("window_priority => ") + SqlStringLiteral(edited.priority)
              << QStringLiteral("comments        => ") + SqlStringLiteral(edited.comments);
    QStringList lines = QStringList{QStringLiteral("  -- Create window")} + callLines(kSchedulerCall + QStringLiteral("create_window("), arguments);
    // The create call passes no enabled argument, so a window wanted disabled is switched off by a
    // call after it.
    if (edited.enabled == u"FALSE")
        lines << nameCall("disable", fullName);
    // Membership belongs to the groups, so it needs calls of its own once the window exists.
    for (const SchedulerMember &group : edited.groups)
        if (group.member)
            lines << memberCall(true, group.name, fullName);
    return lines;
}

QStringList WindowGroupChanges(const WindowGroupDef &loaded, const WindowGroupDef &edited, const QString &fullName)
{
    QStringList added;
    QStringList removed;
    // Matched by index as in WindowChanges, so both lists need the same windows in the same order.
    for (qsizetype i = 0; i < std::min(loaded.windows.size(), edited.windows.size()); ++i)
        if (const SchedulerMember &window = edited.windows.at(i); window.member != loaded.windows.at(i).member)
            (window.member ? added : removed) << window.name;
    QStringList changes = withoutEmpty({enabledChange(loaded.enabled, edited.enabled, fullName),
                                        commentChange(loaded.comments, edited.comments, fullName)});
    // One call takes all added windows: A and B give window_list => 'A,B'. The removed ones go
    // into a second call.
    if (!added.isEmpty())
        changes << memberCall(true, fullName, added.join(u','));
    if (!removed.isEmpty())
        changes << memberCall(false, fullName, removed.join(u','));
    return changes;
}

// Unlike a new window joining its groups, the members go into the create call itself as one
// comma-joined list, which is empty when none is chosen.
QStringList WindowGroupCreate(const WindowGroupDef &edited, const QString &fullName)
{
    QStringList members;
    for (const SchedulerMember &window : edited.windows)
        if (window.member)
            members << window.name;
    QStringList lines = QStringList{QStringLiteral("  -- Create window group")}
                        + callLines(kSchedulerCall + QStringLiteral("create_window_group("),
                                    {QStringLiteral("group_name  => ") + SqlStringLiteral(edited.name),
                                     QStringLiteral("window_list => ") + SqlStringLiteral(members.join(u',')),
                                     QStringLiteral("comments    => ") + SqlStringLiteral(edited.comments)});
    if (edited.enabled == u"FALSE")
        lines << nameCall("disable", fullName);
    return lines;
}

// Emptying the rule set or the interval sets the attribute to null, by way of textChange.
QStringList ChainChanges(const ChainDef &loaded, const ChainDef &edited, const QString &fullName)
{
    // The state last, so that an enabled chain runs with its new rule set.
    return withoutEmpty({textChange("rule_set_name", loaded.ruleSet, edited.ruleSet, fullName),
                         textChange("evaluation_interval", loaded.evaluationInterval, edited.evaluationInterval, fullName),
                         commentChange(loaded.comments, edited.comments, fullName),
                         enabledChange(loaded.enabled, edited.enabled, fullName)});
}

// Empty settings are left out of the call, so the package's defaults apply to them.
QStringList ChainCreate(const ChainDef &edited, const QString &fullName)
{
    QStringList arguments{QStringLiteral("chain_name          => ") + SqlStringLiteral(fullName)};
    const std::pair<const char *, QString ChainDef::*> optional[] = {{"rule_set_name       => ", &ChainDef::ruleSet},
                                                                     {"evaluation_interval => ", &ChainDef::evaluationInterval},
                                                                     {"comments            => ", &ChainDef::comments}};
    for (const auto &[argument, member] : optional)
        if (!(edited.*member).isEmpty())
            arguments << QLatin1StringView(argument) + SqlStringLiteral(edited.*member);
    QStringList lines = callLines(kSchedulerCall + QStringLiteral("create_chain("), arguments);
    // Enabling needs the chain to exist, so it is a call of its own after the create.
    if (edited.enabled == u"TRUE")
        lines << nameCall("enable", fullName);
    return lines;
}

// The logging level is written as a package constant and the history as a bare number; the rest
// are text literals.
QStringList JobClassChanges(const JobClassDef &loaded, const JobClassDef &edited, const QString &fullName)
{
    return withoutEmpty({textChange("resource_consumer_group", loaded.resourceConsumerGroup, edited.resourceConsumerGroup, fullName),
                         textChange("service", loaded.service, edited.service, fullName),
                         textChange("logging_level", loaded.loggingLevel, edited.loggingLevel, fullName, loggingLevelValue),
                         textChange("log_history", loaded.logHistory, edited.logHistory, fullName, numberValue),
                         commentChange(loaded.comments, edited.comments, fullName)});
}

QStringList JobClassCreate(const JobClassDef &edited, const QString &fullName)
{
    QStringList arguments{QStringLiteral("job_class_name          => ") + SqlStringLiteral(fullName)};
    // Takes the same value forms as textChange, so that an attribute is written alike when created
    // and when changed. An empty value adds no argument.
    const auto optional = [&arguments](const char *argument, const QString &value, ValueForm form) {
        if (!value.isEmpty())
            arguments << QLatin1StringView(argument) + form(value);
    };
    optional("resource_consumer_group => ", edited.resourceConsumerGroup, SqlStringLiteral);
    optional("service                 => ", edited.service, SqlStringLiteral);
    optional("logging_level           => ", edited.loggingLevel, loggingLevelValue);
    optional("log_history             => ", edited.logHistory, numberValue);
    optional("comments                => ", edited.comments, SqlStringLiteral);
    return callLines(kSchedulerCall + QStringLiteral("create_job_class("), arguments);
}

namespace {

// Position is the identity of an argument: a renamed one is a change at its position, not a drop
// and an add. The pointer leads into `arguments` and holds only while that list lives unchanged;
// null means the position is not there.
const ProgramArgument *argumentAt(const QList<ProgramArgument> &arguments, int position)
{
    for (const ProgramArgument &argument : arguments)
        if (argument.position == position)
            return &argument;
    return nullptr;
}

// Position is left out, since the caller has already matched the two by it.
bool sameArgument(const ProgramArgument &a, const ProgramArgument &b)
{
    return a.name == b.name && a.dataType == b.dataType && a.defaultValue == b.defaultValue && a.metadata == b.metadata;
}

// The same call adds and replaces, since the server overwrites a definition at a position already
// in use.
QString defineArgument(const QString &fullName, const ProgramArgument &argument)
{
    return kSchedulerCall + QStringLiteral("define_program_argument(program_name => ") + SqlStringLiteral(fullName)
           + QStringLiteral(", argument_position => ") + QString::number(argument.position) + QStringLiteral(", argument_name => ")
           + SqlStringLiteral(argument.name) + QStringLiteral(", argument_type => ") + SqlStringLiteral(argument.dataType)
           + QStringLiteral(", default_value => ") + SqlStringLiteral(argument.defaultValue) + QStringLiteral(");");
}

QString dropArgument(const QString &fullName, int position)
{
    return kSchedulerCall + QStringLiteral("drop_program_argument(program_name => ") + SqlStringLiteral(fullName)
           + QStringLiteral(", argument_position => ") + QString::number(position) + QStringLiteral(");");
}

// Metadata arguments count as well: they hold a position even though argumentChanges does not
// define them.
QString argumentCount(const QList<ProgramArgument> &arguments)
{
    return QString::number(arguments.size());
}

// The program's arguments against the loaded ones: the dropped, then the new and changed.
QStringList argumentChanges(const QList<ProgramArgument> &loaded, const QList<ProgramArgument> &edited, const QString &fullName)
{
    QStringList lines;
    // With loaded positions 1, 2, 3 and edited 1, 2 where 2 has a new type, the result drops 3 and
    // then defines 2. Metadata arguments are skipped in both loops.
    for (const ProgramArgument &was : loaded)
        if (!was.metadata && !argumentAt(edited, was.position))
            lines << dropArgument(fullName, was.position);
    for (const ProgramArgument &now : edited) {
        const ProgramArgument *was = argumentAt(loaded, now.position);
        if (!now.metadata && (!was || !sameArgument(*was, now)))
            lines << defineArgument(fullName, now);
    }
    return lines;
}

QString setJobArgument(const QString &fullName, const JobArgumentValue &argument)
{
    return kSchedulerCall + QStringLiteral("set_job_argument_value(job_name => ") + SqlStringLiteral(fullName)
           + QStringLiteral(", argument_position => ") + QString::number(argument.position) + QStringLiteral(", argument_value => ")
           + SqlStringLiteral(argument.value) + QStringLiteral(");");
}

} // namespace

QStringList ProgramChanges(const ProgramDef &loaded, const ProgramDef &edited, const QString &fullName)
{
    // The server takes a new argument count and arguments only while the program is disabled: an
    // enabled program with changed arguments is disabled first and enabled again at the end.
    QStringList arguments = argumentChanges(loaded.arguments, edited.arguments, fullName);
    // The count is set before the arguments are touched, so a position added by the edit lies
    // within the new count when it is defined.
    QStringList lines = withoutEmpty({textChange("program_type", loaded.type, edited.type, fullName),
                                      textChange("program_action", loaded.action, edited.action, fullName),
                                      textChange("number_of_arguments", argumentCount(loaded.arguments), argumentCount(edited.arguments),
                                                 fullName, numberValue),
                                      commentChange(loaded.comments, edited.comments, fullName)});
    lines << arguments;
    // Holds when the program stays enabled and some line was written, a changed comment included.
    // Without changes there is no needless disable and enable.
    const bool reenable = !lines.isEmpty() && loaded.enabled == u"TRUE" && edited.enabled == u"TRUE";
    if (reenable) {
        lines.prepend(nameCall("disable", fullName));
        lines << nameCall("enable", fullName);
    } else if (const QString state = enabledChange(loaded.enabled, edited.enabled, fullName); !state.isEmpty()) {
        // Disabled before the changes, enabled after them.
        if (edited.enabled == u"TRUE")
            lines << state;
        else
            lines.prepend(state);
    }
    return lines;
}

QStringList ProgramCreate(const ProgramDef &edited, const QString &fullName)
{
    QStringList arguments{QStringLiteral("program_name        => ") + SqlStringLiteral(fullName),
                          QStringLiteral("program_type        => ") + SqlStringLiteral(edited.type),
                          QStringLiteral("program_action      => ") + SqlStringLiteral(edited.action),
                          QStringLiteral("number_of_arguments => ") + argumentCount(edited.arguments),
                          QStringLiteral("enabled             => false")};
    if (!edited.comments.isEmpty())
        arguments << QStringLiteral("comments            => ") + SqlStringLiteral(edited.comments);
    QStringList lines = callLines(kSchedulerCall + QStringLiteral("create_program("), arguments);
    // Against an empty loaded list the arguments count as new, so all but the metadata ones are
    // defined.
    lines << argumentChanges({}, edited.arguments, fullName);
    // Enabled once its arguments are defined.
    if (edited.enabled == u"TRUE")
        lines << nameCall("enable", fullName);
    return lines;
}

// A job has either a program or its own type and action, and either a named schedule or its own
// timing. The edited job decides which side is written.
QStringList JobChanges(const JobDef &loaded, const JobDef &edited, const QString &fullName)
{
    QStringList lines;
    if (edited.program.isEmpty()) {
        // A job that leaves its program takes its own type and action, whatever the rows showed.
        const bool hadProgram = !loaded.program.isEmpty();
        // An empty loaded value makes textChange see a difference: if the program is cleared and
        // the type reads PLSQL_BLOCK before and after, job_type is still written, following the
        // call that sets program_name to null.
        lines << withoutEmpty({textChange("program_name", loaded.program, edited.program, fullName),
                               textChange("job_type", hadProgram ? QString() : loaded.type, edited.type, fullName),
                               textChange("job_action", hadProgram ? QString() : loaded.action, edited.action, fullName)});
    }
    else if (edited.program != loaded.program)
        lines << setAttribute(fullName, "program_name", SqlStringLiteral(edited.program));
    // The named schedule is cleared before the job's own times are set. While a schedule is named,
    // differences in the timing are not written.
    if (edited.schedule.isEmpty())
        lines << withoutEmpty({textChange("schedule_name", loaded.schedule, edited.schedule, fullName)})
              << timingChanges(loaded.timing, edited.timing, fullName);
    else if (edited.schedule != loaded.schedule)
        lines << setAttribute(fullName, "schedule_name", SqlStringLiteral(edited.schedule));
    lines << withoutEmpty({textChange("job_class", loaded.jobClass, edited.jobClass, fullName),
                           textChange("auto_drop", loaded.autoDrop, edited.autoDrop, fullName, booleanValue),
                           commentChange(loaded.comments, edited.comments, fullName)});
    for (const JobArgumentValue &now : edited.arguments) {
        const auto was = std::find_if(loaded.arguments.cbegin(), loaded.arguments.cend(),
                                      [&now](const JobArgumentValue &a) { return a.position == now.position; });
        // An argument with no loaded counterpart is set only if it has text, while a loaded one is
        // also set when it was emptied.
        if (was == loaded.arguments.cend() ? !now.value.isEmpty() : was->value != now.value)
            lines << setJobArgument(fullName, now);
    }
    // The state last, so that an enabled job runs as changed.
    lines << withoutEmpty({enabledChange(loaded.enabled, edited.enabled, fullName)});
    return lines;
}

QStringList JobCreate(const JobDef &edited, const QString &fullName)
{
    QStringList arguments{QStringLiteral("job_name        => ") + SqlStringLiteral(fullName)};
    // With a program the type and action are left out, since the program brings its own.
    if (!edited.program.isEmpty())
        arguments << QStringLiteral("program_name    => ") + SqlStringLiteral(edited.program);
    else
        arguments << QStringLiteral("job_type        => ") + SqlStringLiteral(edited.type)
                  << QStringLiteral("job_action      => ") + SqlStringLiteral(edited.action);
    if (!edited.schedule.isEmpty())
        arguments << QStringLiteral("schedule_name   => ") + SqlStringLiteral(edited.schedule);
    else
        arguments << timingArguments(edited.timing);
    if (!edited.jobClass.isEmpty())
        arguments << QStringLiteral("job_class       => ") + SqlStringLiteral(edited.jobClass);
    // auto_drop is written in every case, so the package's default does not apply.
    arguments << QStringLiteral("enabled         => false")
              << QStringLiteral("auto_drop       => ") + booleanValue(edited.autoDrop);
    if (!edited.comments.isEmpty())
        arguments << QStringLiteral("comments        => ") + SqlStringLiteral(edited.comments);
    QStringList lines = callLines(kSchedulerCall + QStringLiteral("create_job("), arguments);
    // Created disabled, so that it runs only with its argument values set.
    for (const JobArgumentValue &argument : edited.arguments)
        if (!argument.value.isEmpty())
            lines << setJobArgument(fullName, argument);
    if (edited.enabled == u"TRUE")
        lines << nameCall("enable", fullName);
    return lines;
}

// `ownedObject` goes into the SQL as it stands, so it must be in written form. Revokes of removed
// grants come first, then the new and changed grants; when nothing differs the block holds no
// statements.
DdlBlock SchedulerGrantChanges(const QList<SchedulerGrant> &loaded, const QList<SchedulerGrant> &edited, const QString &ownedObject)
{
    // Grantee and privilege, compared without regard to case, identify a grant. The grant option
    // is not part of the key, so a change of it still finds the old row.
    const auto find = [](const QList<SchedulerGrant> &grants, const SchedulerGrant &wanted) -> const SchedulerGrant * {
        for (const SchedulerGrant &grant : grants)
            if (grant.grantee.compare(wanted.grantee, Qt::CaseInsensitive) == 0
                && grant.privilege.compare(wanted.privilege, Qt::CaseInsensitive) == 0)
                return &grant;
        return nullptr;
    };
    const auto grantee = [](const SchedulerGrant &grant) { return AnsiUpperCaseForObjNameIgnoreCase(grant.grantee.trimmed()); };
    const auto revoke = [&](const SchedulerGrant &grant) {
        return DdlStatement{{QStringLiteral("revoke ") + grant.privilege.toLower() + QStringLiteral(" on ") + ownedObject
                             + QStringLiteral(" from ") + grantee(grant)}};
    };
    const auto grantOf = [&](const SchedulerGrant &grant) {
        return DdlStatement{{QStringLiteral("grant ") + grant.privilege.toLower() + QStringLiteral(" on ") + ownedObject + QStringLiteral(" to ")
                             + grantee(grant) + (grant.grantable ? QStringLiteral(" with grant option") : QString())}};
    };
    DdlBlock block{QStringLiteral("Grant/Revoke object privileges"), {}};
    for (const SchedulerGrant &was : loaded)
        if (!find(edited, was))
            block.statements << revoke(was);
    for (const SchedulerGrant &now : edited) {
        // Rows not filled in yet write nothing.
        if (now.grantee.trimmed().isEmpty() || now.privilege.isEmpty())
            continue;
        const SchedulerGrant *was = find(loaded, now);
        if (was && was->grantable == now.grantable)
            continue;
        // Oracle cannot take away the grant option alone, so losing it means revoking the
        // privilege and granting it again without; gaining it needs just the new grant.
        if (was && was->grantable)
            block.statements << revoke(now);
        block.statements << grantOf(now);
    }
    return block;
}
