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

struct JobClassDef
{
    QString name; // in written form
    QString resourceConsumerGroup;
    QString service;
    QString loggingLevel; // OFF, RUNS, FAILED RUNS or FULL
    QString logHistory;   // days, as digits
    QString comments;
};

// One argument of a program, at its position (1 on).
struct ProgramArgument
{
    int position = 0;
    QString name;
    QString dataType;
    QString defaultValue;
    bool metadata = false; // a metadata argument: its data type names the attribute
};

struct ProgramDef
{
    QString type; // PLSQL_BLOCK, STORED_PROCEDURE or EXECUTABLE
    QString action;
    QString enabled; // TRUE or FALSE
    QString comments;
    QList<ProgramArgument> arguments;
};

// A job's argument value, at its position (1 on).
struct JobArgumentValue
{
    int position = 0;
    QString value;
};

struct JobDef
{
    QString program;  // a named program (owner.name); none: the job's own type and action
    QString type;     // PLSQL_BLOCK, STORED_PROCEDURE or EXECUTABLE
    QString action;
    QString schedule; // a named schedule; none: the job's own timing
    SchedulerTiming timing;
    QString jobClass;
    QString enabled;  // TRUE or FALSE
    QString autoDrop; // TRUE or FALSE
    QString comments;
    QList<JobArgumentValue> arguments;
};

// One object privilege granted on a scheduler object.
struct SchedulerGrant
{
    QString grantee;
    QString privilege; // EXECUTE or ALTER
    bool grantable = false;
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
QStringList JobClassChanges(const JobClassDef &loaded, const JobClassDef &edited, const QString &fullName);
QStringList JobClassCreate(const JobClassDef &edited, const QString &fullName);
// A metadata argument is written by neither: the server's call for it is not offered here.
QStringList ProgramChanges(const ProgramDef &loaded, const ProgramDef &edited, const QString &fullName);
QStringList ProgramCreate(const ProgramDef &edited, const QString &fullName);
QStringList JobChanges(const JobDef &loaded, const JobDef &edited, const QString &fullName);
QStringList JobCreate(const JobDef &edited, const QString &fullName);

// The "Grant/Revoke object privileges" block: the revokes of privileges no longer granted, then the
// grants of new ones, rows matched by grantee and privilege without regard to case. The grant option
// is taken away by revoking the privilege and granting it again. `ownedObject` is named with its owner.
DdlBlock SchedulerGrantChanges(const QList<SchedulerGrant> &loaded, const QList<SchedulerGrant> &edited, const QString &ownedObject);

// The block of an editor: the changes, or the create calls of a new object or of one without changes.
QList<DdlBlock> SchedulerBlock(const QStringList &changes, const QStringList &create);
