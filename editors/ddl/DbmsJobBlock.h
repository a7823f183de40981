#pragma once

#include "editors/ddl/DdlScript.h"

#include <QDateTime>
#include <QString>
#include <optional>

class OracleSession;

// A job of the classic job queue as its editor shows it.
struct DbmsJobDef
{
    QString job;  // the number; empty for a job not yet submitted
    QString what; // the PL/SQL the job runs
    // The first run: a given date, or (useExpression) whatever the interval expression gives now.
    bool useExpression = false;
    std::optional<QDateTime> nextDate; // none: the date edit holds no date
    QString interval;
    bool broken = false;
    bool noParse = false;
    QString nlsEnv;
};

// Why a job text cannot be written (empty, or not ended by a semicolon, blanks and line breaks at
// its end aside); empty when it can.
QString DbmsJobTextProblem(const QString &what);

// The PL/SQL block that submits the job (`submit`, the new number in the out bind :jobID) or changes
// the job of `def.job`, marks it broken when asked, and commits. A first run by an empty expression
// writes no next date, so the job starts at once.
QList<DdlBlock> DbmsJobBlock(const DbmsJobDef &def, bool submit);

// The job `number` of `owner`, from the DBA view, or the ALL view without the grant for it; none when
// there is no such job. Reads on `session` (safe on a worker); a number that is no integer raises.
std::optional<DbmsJobDef> ReadDbmsJob(OracleSession &session, const QString &owner, const QString &number);

// The change block of an existing job as its editor's SQL mode shows it, read on the main session;
// empty when there is no such job.
QString DbmsJobDdl(const QString &owner, const QString &number);
