#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "objects/operations/DictionaryRows.h"

#include <optional>

class OracleSession;

// The dictionary reads of the scheduler editors and their DDL writers. Names are bound bare (as the
// dictionary stores them) and come back in written form. All are safe on a worker.

struct ScheduleRecord
{
    QString owner; // as the dictionary stores them
    QString name;
    QString type;
    ScheduleDef def;
};

// A schedule from the DBA view, else (without the grant for it) from the ALL view, which `allView`
// then keeps for later reads; none when there is no such schedule.
std::optional<ScheduleRecord> ReadSchedule(OracleSession &session, const QString &owner, const QString &name, bool &allView);

struct WindowRecord
{
    WindowDef def; // groups: every window group, ticked where the window is a member
    QString active;
};

std::optional<WindowRecord> ReadWindow(OracleSession &session, const QString &name);
// Every window group, ticked where `window` is a member; in name order.
QList<SchedulerMember> ReadGroupsOfWindow(OracleSession &session, const QString &window);
// The window's log, newest first.
DictionaryRows ReadWindowDetails(OracleSession &session, const QString &window);

struct WindowGroupRecord
{
    WindowGroupDef def;
    QString nextStartDate;
};

std::optional<WindowGroupRecord> ReadWindowGroup(OracleSession &session, const QString &name);
// Every window, ticked where it is a member of `group`; in name order.
QList<SchedulerMember> ReadWindowsOfGroup(OracleSession &session, const QString &group);

struct ChainRecord
{
    ChainDef def;
    DictionaryRows steps;      // in step name order
    DictionaryRows rules;      // by rule owner and name
    DictionaryRows privileges; // the object privileges granted on the chain
};

// A rule set as the chain editor shows it: with its owner in front unless that is `user` or none.
QString ChainRuleSetName(const QString &owner, const QString &name, const QString &user);
// A chain with its steps, rules and privileges (`withParts`); none when there is no such chain.
// `user` is the connected user, whose rule sets are shown without their owner.
std::optional<ChainRecord> ReadChain(OracleSession &session, const QString &owner, const QString &name, const QString &user,
                                     bool withParts);
// The object privileges granted on an object, by grantee.
DictionaryRows ReadObjectPrivileges(OracleSession &session, const QString &owner, const QString &name);

// The pick lists of the job editor: every program as owner.name with its type and action; the job
// classes' names; every schedule as owner.name, from the DBA view else (kept in `allView`) the ALL view.
struct SchedulerProgram
{
    QString name; // owner.name
    QString type;
    QString action;
};
QList<SchedulerProgram> ReadSchedulerPrograms(OracleSession &session);
QStringList ReadJobClassNames(OracleSession &session);
QStringList ReadScheduleNames(OracleSession &session, bool &allView);

// A scheduler object's one row from its view, by owner (when the view has one) and name; empty
// rows when there is none.
DictionaryRows ReadSchedulerRow(OracleSession &session, const QString &view, const QString &nameColumn, const QString &owner,
                                const QString &name);
// The arguments of a job or program ("job", "program") in position order.
DictionaryRows ReadSchedulerArguments(OracleSession &session, const QString &kind, const QString &owner, const QString &name);

// The create blocks of existing objects as their editors' SQL mode shows them unchanged, read on the
// main session; empty when there is no such object.
QString ScheduleDdl(const QString &owner, const QString &name);
QString WindowDdl(const QString &name);
QString WindowGroupDdl(const QString &name);
QString ChainDdl(const QString &owner, const QString &name);
