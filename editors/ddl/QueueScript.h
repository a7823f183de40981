#pragma once

#include "editors/ddl/DdlScript.h"
#include "editors/ddl/TableDef.h"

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

// A queue table as its editor holds it. Owner and name in their written (SQL) form.
struct QueueTableDef
{
    QString owner;
    QString name;
    QString comment;
    QString payloadType = QStringLiteral("RAW"); // RAW or the object type, as the dictionary names it
    QString sortOrder;                           // as the dictionary shows it: "PRIORITY, ENQUEUE_TIME"
    bool multipleConsumers = false;
    bool transactionalGrouping = false;
    QString compatible;
    QString primaryInstance; // empty or 0: none
    QString secondaryInstance;
    QString storageClause; // a new table's physical attributes, written on one line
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

// A new queue table: CREATE_QUEUE_TABLE with what the form sets. An existing one: ALTER_QUEUE_TABLE for
// a changed comment or instance (the rest is fixed once created); nothing when nothing changed.
QList<DdlBlock> QueueTableScript(const std::optional<QueueTableDef> &loaded, const QueueTableDef &edited);

// The queue table (safe on a worker); none when there is none. Owner and name in their bare form.
std::optional<QueueTableDef> ReadQueueTable(OracleSession &session, const QString &owner, const QString &name);

// A table's physical attributes as one line of a storage clause, as far as the context writes them.
QString StorageClauseText(const TableAttributes &attributes, const DdlContext &context);

// The CREATE scripts of an existing queue and queue table, read on the main session; empty when there
// is no such object. Owner and name in their written form.
QString QueueDdl(const QString &owner, const QString &name);
QString QueueTableDdl(const QString &owner, const QString &name);

// The queue (safe on a worker); none when there is none. Owner and name in their bare form.
std::optional<QueueDef> ReadQueue(OracleSession &session, const QString &owner, const QString &name);
