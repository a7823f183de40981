#pragma once

#include "core/sqltext/RepeatInterval.h"
#include "editors/ddl/DdlScript.h"

#include <QDateTime>
#include <QString>
#include <optional>

// When a schedule or a window runs: its dates and its repeat interval, as stored and as split into
// the ten fields the editors show.
struct SchedulerTiming
{
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    QString repeatInterval; // as stored; its clauses beyond the fields are kept through an edit
    RepeatIntervalFields fields;

    // The repeat interval to write: as stored while the fields are unchanged.
    QString intervalToWrite() const { return RepeatIntervalToWrite(repeatInterval, fields); }
};

struct ScheduleDef
{
    SchedulerTiming timing;
    QString comments;
};

// One row of a membership list: a window group of a window, or a window of a group.
struct SchedulerMember
{
    QString name; // in written form
    bool member = false;
};

struct WindowDef
{
    QString name; // in written form
    QString resourcePlan;
    QString scheduleName; // a named schedule; none: the window's own timing
    SchedulerTiming timing;
    QString priority;
    QString duration;
    QString enabled; // TRUE or FALSE
    QString comments;
    QList<SchedulerMember> groups;
};

struct WindowGroupDef
{
    QString name; // in written form
    QString enabled;
    QString comments;
    QList<SchedulerMember> windows;
};

struct ChainDef
{
    QString ruleSet; // as shown: with its owner where it must be named
    QString evaluationInterval;
    QString comments;
    QString enabled; // TRUE or FALSE
};

// The lines of the scheduler editors' blocks: the calls for what changed against the loaded object
// (none when nothing did), and the calls that create the object. `fullName` is the object's written
// name with its owner where it must be named. Texts are written as SQL literals, dates with a mask.
QStringList ScheduleChanges(const ScheduleDef &loaded, const ScheduleDef &edited, const QString &fullName);
QStringList ScheduleCreate(const ScheduleDef &edited, const QString &fullName);
QStringList WindowChanges(const WindowDef &loaded, const WindowDef &edited, const QString &fullName);
QStringList WindowCreate(const WindowDef &edited, const QString &fullName);
QStringList WindowGroupChanges(const WindowGroupDef &loaded, const WindowGroupDef &edited, const QString &fullName);
QStringList WindowGroupCreate(const WindowGroupDef &edited, const QString &fullName);
QStringList ChainChanges(const ChainDef &loaded, const ChainDef &edited, const QString &fullName);
QStringList ChainCreate(const ChainDef &edited, const QString &fullName);

// The block of an editor: the changes, or the create calls of a new object or of one without changes.
QList<DdlBlock> SchedulerBlock(const QStringList &changes, const QStringList &create);
