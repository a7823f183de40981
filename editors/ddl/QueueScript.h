#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;

// A queue as its editor holds it. Owner, name and queue table in their written (SQL) form; times in
// seconds, a retention of -1 forever.
struct QueueDef
{
    QString owner;
    QString name;
    QString queueTable;
    bool exceptionQueue = false;
    QString comment;
    QString maxRetries; // as typed; empty: the server's default
    qint64 retryDelay = 0;
    qint64 retention = 0;
    bool enqueue = true;
    bool dequeue = true;
};

// A time in seconds as the form shows it: the largest of days, hours, minutes and seconds (unit index
// 3 to 0) that divides it; 0 shows as 0 days.
struct TimeInUnit
{
    qint64 number = 0;
    int unit = 3;
};
TimeInUnit SecondsInUnit(qint64 seconds);
qint64 UnitSeconds(const TimeInUnit &time);

// A new queue: CREATE_QUEUE, then START_QUEUE for what is enabled. An existing one: ALTER_QUEUE for the
// changed settings, START_QUEUE and STOP_QUEUE for the changed flags; nothing when nothing changed.
QList<DdlBlock> QueueScript(const std::optional<QueueDef> &loaded, const QueueDef &edited);

// The queue (safe on a worker); none when there is none. Owner and name in their bare form.
std::optional<QueueDef> ReadQueue(OracleSession &session, const QString &owner, const QString &name);
