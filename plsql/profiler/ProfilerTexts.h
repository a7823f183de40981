#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The statements of the profiler page and the rules of its values, without a session or a widget.
namespace ProfilerTexts {

// Starts DBMS_PROFILER on the target session: `r` its result (unread), `c` the run's comment.
extern const QString ProfilerOn;
extern const QString ProfilerOff;
// Fails with ORA-00942 while the runs table is out of reach.
extern const QString SchemaCheck;
// The four objects of the install that the user owns already.
extern const QString OwnedObjects;
// The stored runs, newest first: runid and run_comment.
extern const QString RunList;
// The lines of run `r` with their source text; macros `total_occur` and `source_table`.
extern const QString RunData;
extern const QString SkipZeroOccurrences; // the `total_occur` macro while 0 occurrences are hidden
// Delete (`n`) and rename (`n`, `c`) a run in a transaction of their own, so that the session's
// other pending work is neither committed nor lost.
extern const QString DeleteRun;
extern const QString RenameRun;

// One object of the profiler schema: its name as USER_OBJECTS writes it and the statements that
// create it (the create, then its comment).
struct SchemaObject
{
    QString name;
    QStringList statements;
};
// In creation order: a table comes after the one its foreign key references.
const QList<SchemaObject> &SchemaObjects();

// "Test Script - <local date and time> by <user>".
QString RunComment(const QDateTime &when, const QString &user);

// The divisor from nanoseconds to the "Time units:" choice (0 seconds, 1 milliseconds, 2 microseconds).
qint64 TimeDivisor(int timeUnits);
// Nanoseconds in those units, rounded to the nearest whole number, ties to even.
qint64 ConvertTime(qint64 nanoseconds, qint64 divisor);
double ConvertTime(double nanoseconds, qint64 divisor);

} // namespace ProfilerTexts
