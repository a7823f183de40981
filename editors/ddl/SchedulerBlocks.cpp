#include "editors/ddl/SchedulerBlocks.h"

#include "core/sqltext/StatementText.h"

#include <algorithm>

namespace {

const QString kSchedulerCall = QStringLiteral("  sys.dbms_scheduler.");

QString dateValue(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("to_date(null)");
    return QStringLiteral("to_date('") + date->toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + QStringLiteral("', 'dd-mm-yyyy hh24:mi:ss')");
}

bool sameDate(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    const bool hasA = a && a->isValid();
    const bool hasB = b && b->isValid();
    return hasA == hasB && (!hasA || *a == *b);
}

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
    if (const QString interval = edited.intervalToWrite(); interval != loaded.repeatInterval)
        lines << setAttribute(fullName, "repeat_interval", SqlStringLiteral(interval));
    if (!sameDate(loaded.endDate, edited.endDate))
        lines << setAttribute(fullName, "end_date", dateValue(edited.endDate));
    return lines;
}

QString enabledChange(const QString &loaded, const QString &edited, const QString &fullName)
{
    if (loaded == edited)
        return {};
    return nameCall(edited == u"TRUE" ? "enable" : "disable", fullName);
}

// A text attribute set to its new value, or to null when it was emptied.
QString textChange(const char *attribute, const QString &loaded, const QString &edited, const QString &fullName)
{
    if (loaded == edited)
        return {};
    if (edited.isEmpty())
        return kSchedulerCall + QStringLiteral("set_attribute_null(name => ") + SqlStringLiteral(fullName)
               + QStringLiteral(", attribute => '") + QLatin1StringView(attribute) + QStringLiteral("');");
    return setAttribute(fullName, attribute, SqlStringLiteral(edited));
}

QString commentChange(const QString &loaded, const QString &edited, const QString &fullName)
{
    return textChange("comments", loaded, edited, fullName);
}

QString memberCall(bool add, const QString &group, const QString &windows)
{
    return kSchedulerCall + (add ? QStringLiteral("add") : QStringLiteral("remove")) + QStringLiteral("_window_group_member(group_name => ")
           + SqlStringLiteral(group) + QStringLiteral(", window_list => ") + SqlStringLiteral(windows) + QStringLiteral(");");
}

// A call's arguments, the first after the call's opening and each further one under it.
QStringList callLines(const QString &opening, const QStringList &arguments)
{
    QStringList lines{opening + arguments.first()};
    const QString indent(opening.size(), u' ');
    for (qsizetype i = 1; i < arguments.size(); ++i)
        lines << indent + arguments.at(i);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] += u',';
    lines.last() += QStringLiteral(");");
    return lines;
}

QStringList withoutEmpty(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept;
}

QStringList timingArguments(const SchedulerTiming &timing)
{
    return {QStringLiteral("start_date      => ") + dateValue(timing.startDate),
            QStringLiteral("repeat_interval => ") + SqlStringLiteral(timing.intervalToWrite()),
            QStringLiteral("end_date        => ") + dateValue(timing.endDate)};
}

} // namespace

QList<DdlBlock> SchedulerBlock(const QStringList &changes, const QStringList &create)
{
    QStringList lines = changes.isEmpty() ? create : changes;
    lines.prepend(QStringLiteral("begin"));
    lines.append(QStringLiteral("end;"));
    return {{{}, {{lines, DdlStatement::End::PlsqlBlock}}}};
}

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

QStringList WindowChanges(const WindowDef &loaded, const WindowDef &edited, const QString &fullName)
{
    QStringList changes = withoutEmpty({enabledChange(loaded.enabled, edited.enabled, fullName),
                                        commentChange(loaded.comments, edited.comments, fullName)});
    // What the create call writes is changed in place too, so that an edit of it is not lost.
    const std::pair<const char *, QString WindowDef::*> texts[] = {{"resource_plan", &WindowDef::resourcePlan},
                                                                  {"window_priority", &WindowDef::priority},
                                                                  {"duration", &WindowDef::duration},
                                                                  {"schedule_name", &WindowDef::scheduleName}};
    for (const auto &[attribute, member] : texts)
        if (edited.*member != loaded.*member && !(edited.*member).isEmpty())
            changes << setAttribute(fullName, attribute, SqlStringLiteral(edited.*member));
    if (edited.scheduleName.isEmpty())
        changes << timingChanges(loaded.timing, edited.timing, fullName);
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
    if (edited.enabled == u"FALSE")
        lines << nameCall("disable", fullName);
    for (const SchedulerMember &group : edited.groups)
        if (group.member)
            lines << memberCall(true, group.name, fullName);
    return lines;
}

QStringList WindowGroupChanges(const WindowGroupDef &loaded, const WindowGroupDef &edited, const QString &fullName)
{
    QStringList added;
    QStringList removed;
    for (qsizetype i = 0; i < std::min(loaded.windows.size(), edited.windows.size()); ++i)
        if (const SchedulerMember &window = edited.windows.at(i); window.member != loaded.windows.at(i).member)
            (window.member ? added : removed) << window.name;
    QStringList changes = withoutEmpty({enabledChange(loaded.enabled, edited.enabled, fullName),
                                        commentChange(loaded.comments, edited.comments, fullName)});
    if (!added.isEmpty())
        changes << memberCall(true, fullName, added.join(u','));
    if (!removed.isEmpty())
        changes << memberCall(false, fullName, removed.join(u','));
    return changes;
}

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

QStringList ChainChanges(const ChainDef &loaded, const ChainDef &edited, const QString &fullName)
{
    // The state last, so that an enabled chain runs with its new rule set.
    return withoutEmpty({textChange("rule_set_name", loaded.ruleSet, edited.ruleSet, fullName),
                         textChange("evaluation_interval", loaded.evaluationInterval, edited.evaluationInterval, fullName),
                         commentChange(loaded.comments, edited.comments, fullName),
                         enabledChange(loaded.enabled, edited.enabled, fullName)});
}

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
    if (edited.enabled == u"TRUE")
        lines << nameCall("enable", fullName);
    return lines;
}
