#include "platform/oracle/emulator/packages/QueueAdminPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

const QString kQueue = QStringLiteral("QUEUE");

QString fullName(const QualifiedName &name)
{
    return name.owner + u'.' + name.name;
}

QualifiedName argumentName(const RoutineContext &c, int index)
{
    return objectNameArgument(c.argument(index), c.session().schema());
}

bool queueTableExists(sqlite3 *db, const QualifiedName &table)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_queue_tables WHERE OWNER = ? AND QUEUE_TABLE = ?"),
                             {table.owner, table.name}).isValid();
}

QualifiedName existingQueueTable(const RoutineContext &c, int index)
{
    const QualifiedName table = argumentName(c, index);
    if (!queueTableExists(c.session().database().handle(), table))
        throw OracleError::fromCode(24002, QStringLiteral("QUEUE_TABLE %1 does not exist").arg(fullName(table)));
    return table;
}

QualifiedName existingQueue(const RoutineContext &c)
{
    const QualifiedName queue = argumentName(c, 0);
    if (!selectSqliteValue(c.session().database().handle(), QStringLiteral("SELECT 1 FROM emu_queues WHERE OWNER = ? AND NAME = ?"),
                           {queue.owner, queue.name}).isValid())
        throw OracleError::fromCode(24010, QStringLiteral("QUEUE %1 does not exist").arg(fullName(queue)));
    return queue;
}

QString quotedName(const QualifiedName &name)
{
    return quotedIdentifier(name.owner) + u'.' + quotedIdentifier(name.name);
}

// The table behind a queue table: the message columns of the server's queue tables, the payload in
// USER_DATA, keyed by the message id; a storage clause as the caller wrote it.
void createMessageTable(RoutineContext &c, const QualifiedName &table, const QString &payloadColumnType, const QVariant &storage)
{
    QString sql = QStringLiteral(
                      "CREATE TABLE %1 (Q_NAME VARCHAR2(128), MSGID RAW(16) NOT NULL, CORRID VARCHAR2(128), PRIORITY NUMBER, "
                      "STATE NUMBER, DELAY TIMESTAMP(6), EXPIRATION NUMBER, TIME_MANAGER_INFO TIMESTAMP(6), LOCAL_ORDER_NO NUMBER, "
                      "CHAIN_NO NUMBER, CSCN NUMBER, DSCN NUMBER, ENQ_TIME TIMESTAMP(6), ENQ_UID VARCHAR2(128), ENQ_TID VARCHAR2(30), "
                      "DEQ_TIME TIMESTAMP(6), DEQ_UID VARCHAR2(128), DEQ_TID VARCHAR2(30), RETRY_COUNT NUMBER, "
                      "EXCEPTION_QSCHEMA VARCHAR2(128), EXCEPTION_QUEUE VARCHAR2(128), STEP_NO NUMBER, RECIPIENT_KEY NUMBER, "
                      "DEQUEUE_MSGID RAW(16), SENDER_NAME VARCHAR2(128), SENDER_ADDRESS VARCHAR2(1024), SENDER_PROTOCOL NUMBER, "
                      "USER_DATA %2, PRIMARY KEY (MSGID))")
                      .arg(quotedName(table), payloadColumnType);
    if (!plsql::isNull(storage))
        sql += u' ' + storage.toString();
    c.execute(sql);
}

QVariant orDefault(const QVariant &value, const QVariant &fallback)
{
    return plsql::isNull(value) ? fallback : value;
}

void addQueue(sqlite3 *db, const QualifiedName &queue, const QString &table, const QString &type, const QVariant &maxRetries,
              const QVariant &retryDelay, const QVariant &retention, const QVariant &comment)
{
    if (CatalogObjects::nameUsed(db, queue))
        throw OracleError::fromCode(24006, QStringLiteral("cannot create QUEUE, %1 already exists").arg(fullName(queue)));
    execSqlite(db, QStringLiteral("INSERT INTO emu_queues VALUES (?, ?, ?, ?, ?, ?, 'NO', 'NO', ?, ?)"),
               {queue.owner, queue.name, table, type, orDefault(maxRetries, 5), orDefault(retryDelay, 0),
                orDefault(retention, 0).toString(), comment});
    CatalogObjects::save(db, queue, kQueue);
}

void dropQueue(sqlite3 *db, const QualifiedName &queue)
{
    execSqlite(db, QStringLiteral("DELETE FROM emu_queues WHERE OWNER = ? AND NAME = ?"), {queue.owner, queue.name});
    execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'QUEUE'"),
               {queue.owner, queue.name});
}

void createQueueTable(RoutineContext &c)
{
    sqlite3 *db = c.session().database().handle();
    const QualifiedName table = argumentName(c, 0);
    if (!c.session().database().userExists(table.owner))
        throw OracleError::fromCode(1918, QStringLiteral("user '%1' does not exist").arg(table.owner));
    if (queueTableExists(db, table) || CatalogObjects::nameUsed(db, table))
        throw OracleError::fromCode(24001, QStringLiteral("cannot create QUEUE_TABLE, %1 already exists").arg(fullName(table)));
    const QString payload = c.argument(1).toString().trimmed();
    const QString payloadType = payload.compare(u"RAW", Qt::CaseInsensitive) == 0 ? QStringLiteral("RAW")
                                                                                  : fullName(objectNameArgument(payload, table.owner));
    createMessageTable(c, table, payloadType == u"RAW" ? QStringLiteral("BLOB") : quotedName(objectNameArgument(payload, table.owner)),
                       c.argument(2));
    const QString sortOrder = plsql::isNull(c.argument(3)) ? QStringLiteral("ENQUEUE_TIME")
                                                    : c.argument(3).toString().toUpper().replace(u' ', QString()).replace(
                                                          QLatin1StringView("ENQ_TIME"), QLatin1StringView("ENQUEUE_TIME"))
                                                          .replace(u',', QLatin1StringView(", "));
    execSqlite(db, QStringLiteral("INSERT INTO emu_queue_tables VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {table.owner, table.name, payloadType, sortOrder,
                plsql::toBoolean(c.argument(4)).value_or(false) ? QStringLiteral("MULTIPLE") : QStringLiteral("SINGLE"),
                c.argument(5).toInt() == 1 ? QStringLiteral("TRANSACTIONAL") : QStringLiteral("NONE"),
                orDefault(c.argument(10), QStringLiteral("10.0.0")), orDefault(c.argument(8), 0), orDefault(c.argument(9), 0),
                c.argument(6), plsql::toBoolean(c.argument(11)).value_or(false) ? QStringLiteral("YES") : QStringLiteral("NO")});
    // Every queue table has its exception queue.
    addQueue(db, {table.owner, QStringLiteral("AQ$_%1_E").arg(table.name)}, table.name, QStringLiteral("EXCEPTION_QUEUE"), 0, 0, 0,
             QStringLiteral("exception queue"));
}

void dropQueueTable(RoutineContext &c)
{
    sqlite3 *db = c.session().database().handle();
    const QualifiedName table = existingQueueTable(c, 0);
    SqliteStatement queues(db, QStringLiteral("SELECT NAME, QUEUE_TYPE FROM emu_queues WHERE OWNER = ? AND QUEUE_TABLE = ?"));
    queues.bind(1, table.owner).bind(2, table.name);
    QList<QualifiedName> names;
    bool userQueues = false;
    while (queues.next()) {
        names.append({table.owner, queues.value(0).toString()});
        userQueues = userQueues || queues.value(1).toString() != u"EXCEPTION_QUEUE";
    }
    if (userQueues && !plsql::toBoolean(c.argument(1)).value_or(false))
        throw OracleError::fromCode(24005, QStringLiteral("Inappropriate utilities used to perform DDL on AQ table %1").arg(fullName(table)));
    try {
        c.execute(QStringLiteral("DROP TABLE ") + quotedName(table));
    } catch (const OracleError &error) {
        if (error.code() != 942) // files saved before queue tables had their table
            throw;
    }
    for (const QualifiedName &queue : std::as_const(names))
        dropQueue(db, queue);
    execSqlite(db, QStringLiteral("DELETE FROM emu_queue_tables WHERE OWNER = ? AND QUEUE_TABLE = ?"), {table.owner, table.name});
}

// START_QUEUE / STOP_QUEUE: each of enqueue and dequeue (TRUE when not given) switched on or off.
void switchQueue(RoutineContext &c, bool on)
{
    const QualifiedName queue = existingQueue(c);
    const QString state = on ? QStringLiteral("YES") : QStringLiteral("NO");
    for (const auto &[index, column] : {std::pair{1, "ENQUEUE_ENABLED"}, std::pair{2, "DEQUEUE_ENABLED"}})
        if (plsql::toBoolean(c.argument(index)).value_or(true))
            execSqlite(c.session().database().handle(),
                       QStringLiteral("UPDATE emu_queues SET %1 = ? WHERE OWNER = ? AND NAME = ?").arg(QLatin1StringView(column)),
                       {state, queue.owner, queue.name});
}

// The administration calls are DDL to the server (AUTO_COMMIT is TRUE unless told otherwise): each
// commits the caller's work before it and its own after it, so that no session's rollback, and no
// other session's turn on the connection, takes a queue back.
EmulatedRoutine committing(EmulatedRoutine routine)
{
    routine.body = [body = std::move(routine.body)](RoutineContext &c) {
        EmulatorDatabase &database = c.session().database();
        database.commit(c.session().id());
        QVariant result = body(c);
        database.commit(c.session().id());
        return result;
    };
    return routine;
}

} // namespace

void registerQueueAdminPackage(EmulatorDatabase &database)
{
    const auto reg = [&](const char *name, const EmulatedRoutine &routine) {
        database.registerRoutine(QStringLiteral("DBMS_AQADM.") + QLatin1StringView(name),
                                 routine.parameters.isEmpty() ? routine : committing(routine));
    };
    reg("CREATE_QUEUE_TABLE", inProcedure("QUEUE_TABLE QUEUE_PAYLOAD_TYPE STORAGE_CLAUSE SORT_LIST MULTIPLE_CONSUMERS MESSAGE_GROUPING "
                                        "COMMENT AUTO_COMMIT PRIMARY_INSTANCE SECONDARY_INSTANCE COMPATIBLE SECURE",
                                        createQueueTable));
    reg("ALTER_QUEUE_TABLE", inProcedure("QUEUE_TABLE COMMENT PRIMARY_INSTANCE SECONDARY_INSTANCE", [](RoutineContext &c) {
            const QualifiedName table = existingQueueTable(c, 0);
            for (const auto &[index, column] : {std::pair{1, "USER_COMMENT"}, std::pair{2, "PRIMARY_INSTANCE"}, std::pair{3, "SECONDARY_INSTANCE"}})
                if (!plsql::isNull(c.argument(index)))
                    execSqlite(c.session().database().handle(),
                               QStringLiteral("UPDATE emu_queue_tables SET %1 = ? WHERE OWNER = ? AND QUEUE_TABLE = ?").arg(QLatin1StringView(column)),
                               {c.argument(index), table.owner, table.name});
        }));
    reg("DROP_QUEUE_TABLE", inProcedure("QUEUE_TABLE FORCE AUTO_COMMIT", dropQueueTable));
    reg("CREATE_QUEUE", inProcedure("QUEUE_NAME QUEUE_TABLE QUEUE_TYPE MAX_RETRIES RETRY_DELAY RETENTION_TIME DEPENDENCY_TRACKING COMMENT "
                                  "AUTO_COMMIT",
                                  [](RoutineContext &c) {
                                      const QualifiedName queue = argumentName(c, 0);
                                      const QualifiedName table = objectNameArgument(c.argument(1), queue.owner);
                                      if (!queueTableExists(c.session().database().handle(), table) || table.owner != queue.owner)
                                          throw OracleError::fromCode(24002, QStringLiteral("QUEUE_TABLE %1 does not exist").arg(fullName(table)));
                                      addQueue(c.session().database().handle(), queue, table.name,
                                               c.argument(2).toInt() == 1 ? QStringLiteral("EXCEPTION_QUEUE") : QStringLiteral("NORMAL_QUEUE"),
                                               c.argument(3), c.argument(4), c.argument(5), c.argument(7));
                                  }));
    reg("ALTER_QUEUE", inProcedure("QUEUE_NAME MAX_RETRIES RETRY_DELAY RETENTION_TIME AUTO_COMMIT COMMENT", [](RoutineContext &c) {
            const QualifiedName queue = existingQueue(c);
            for (const auto &[index, column] : {std::pair{1, "MAX_RETRIES"}, std::pair{2, "RETRY_DELAY"}, std::pair{3, "RETENTION"},
                                                std::pair{5, "USER_COMMENT"}})
                if (!plsql::isNull(c.argument(index)))
                    execSqlite(c.session().database().handle(),
                               QStringLiteral("UPDATE emu_queues SET %1 = ? WHERE OWNER = ? AND NAME = ?").arg(QLatin1StringView(column)),
                               {c.argument(index), queue.owner, queue.name});
        }));
    reg("DROP_QUEUE", inProcedure("QUEUE_NAME AUTO_COMMIT", [](RoutineContext &c) {
            const QualifiedName queue = existingQueue(c);
            sqlite3 *db = c.session().database().handle();
            if (selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_queues WHERE OWNER = ? AND NAME = ? "
                                                     "AND (ENQUEUE_ENABLED = 'YES' OR DEQUEUE_ENABLED = 'YES')"),
                                  {queue.owner, queue.name}).isValid())
                throw OracleError::fromCode(24011, QStringLiteral("cannot drop QUEUE, %1 should be stopped first").arg(fullName(queue)));
            dropQueue(db, queue);
        }));
    reg("START_QUEUE", inProcedure("QUEUE_NAME ENQUEUE DEQUEUE", [](RoutineContext &c) { switchQueue(c, true); }));
    reg("STOP_QUEUE", inProcedure("QUEUE_NAME ENQUEUE DEQUEUE WAIT", [](RoutineContext &c) { switchQueue(c, false); }));
    const std::pair<const char *, int> constants[] = {{"NORMAL_QUEUE", 0},  {"EXCEPTION_QUEUE", 1}, {"NON_PERSISTENT_QUEUE", 2},
                                                      {"NONE", 0},          {"TRANSACTIONAL", 1},   {"INFINITE", -1}};
    for (const auto &[name, value] : constants)
        reg(name, emulatedConstant(value));
}
