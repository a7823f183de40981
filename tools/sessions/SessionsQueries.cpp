#include "tools/sessions/SessionsQueries.h"

const QString kSessionsSql = QStringLiteral("select * from v$session where username is not null order by username, sid");

const QList<SessionColumn> &SessionColumns()
{
    static const QList<SessionColumn> columns = [] {
        QList<SessionColumn> list;
        for (const char *field : {"SID", "SERIAL#", "USERNAME", "SECONDS_IN_WAIT", "COMMAND", "STATUS", "OSUSER",
                                  "MACHINE", "PROGRAM", "MODULE", "ACTION", "LOGON_TIME", "TERMINAL", "CLIENT_INFO",
                                  "SQL_ID", "PREV_SQL_ID", "EVENT", "USER#"})
            list.append({field, true});
        for (const char *field : {"AUDSID", "OWNERID", "TADDR"})
            list.append({field, false});
        for (const char *field : {"LOCKWAIT", "SERVER", "SCHEMA#", "SCHEMANAME", "PROCESS", "TYPE"})
            list.append({field, true});
        for (const char *field :
             {"MODULE_HASH", "ACTION_HASH", "FIXED_TABLE_SEQUENCE", "ROW_WAIT_OBJ#", "ROW_WAIT_FILE#", "ROW_WAIT_BLOCK#",
              "ROW_WAIT_ROW#", "LAST_CALL_ET", "PDML_ENABLED", "FAILOVER_TYPE", "FAILOVER_METHOD", "FAILED_OVER",
              "RESOURCE_CONSUMER_GROUP", "PDML_STATUS", "PDDL_STATUS", "PQ_STATUS", "SADDR", "PADDR", "PORT",
              "SQL_HASH_VALUE", "SQL_ADDRESS", "SQL_CHILD_NUMBER", "SQL_EXEC_START", "SQL_EXEC_ID", "PREV_SQL_ADDR",
              "PREV_HASH_VALUE", "PREV_CHILD_NUMBER", "PREV_EXEC_START", "PREV_EXEC_ID", "PLSQL_ENTRY_OBJECT_ID",
              "PLSQL_ENTRY_SUBPROGRAM_ID", "PLSQL_OBJECT_ID", "PLSQL_SUBPROGRAM_ID", "TOP_LEVEL_CALL#",
              "CURRENT_QUEUE_DURATION", "CLIENT_IDENTIFIER", "BLOCKING_SESSION_STATUS", "BLOCKING_INSTANCE",
              "BLOCKING_SESSION", "FINAL_BLOCKING_SESSION_STATUS", "FINAL_BLOCKING_INSTANCE", "FINAL_BLOCKING_SESSION",
              "SEQ#", "EVENT#", "P1TEXT", "P1", "P1RAW", "P2TEXT", "P2", "P2RAW", "P3TEXT", "P3", "P3RAW",
              "WAIT_CLASS_ID", "WAIT_CLASS#", "WAIT_CLASS", "WAIT_TIME", "STATE", "WAIT_TIME_MICRO",
              "TIME_REMAINING_MICRO", "TIME_SINCE_LAST_WAIT_MICRO", "SERVICE_NAME", "SQL_TRACE", "SQL_TRACE_WAITS",
              "SQL_TRACE_BINDS", "SQL_TRACE_PLAN_STATS", "SESSION_EDITION_ID", "CREATOR_ADDR", "CREATOR_SERIAL#",
              "ECID"})
            list.append({field, false});
        return list;
    }();
    return columns;
}

const SessionDetailQuery &DetailQueryFor(SessionDetail tab)
{
    static const std::array<SessionDetailQuery, kSessionDetailCount> queries{{
        {"Hide", {}, {}},
        {"Cursors", QStringLiteral("select * from v$open_cursor where sid = :sid"), {{"sid", "SID", false}}, true},
        {"SQL Text",
         QStringLiteral("select sql_text from v$sqltext_with_newlines where address = hextoraw(:sql_address) "
                        "and hash_value = :sql_hash_value order by piece"),
         {{"sql_address", "SQL_ADDRESS", true}, {"sql_hash_value", "SQL_HASH_VALUE", true}}},
        {"Statistics",
         QStringLiteral("select names.name, stats.statistic#, stats.value from v$sesstat stats, v$statname names "
                        "where stats.sid = :sid and names.Statistic# = stats.Statistic# order by stats.statistic#"),
         {{"sid", "SID", false}}},
        {"Locks",
         QStringLiteral("select l.*, o.owner object_owner, o.object_Name from  sys.all_objects o, v$lock l "
                        "where l.sid = :sid and l.type = 'TM' and o.object_id = l.id1"),
         {{"sid", "SID", false}},
         true},
        {"LongOps", QStringLiteral("select * from v$session_longops where sid = :sid order by time_remaining desc"),
         {{"sid", "SID", false}}},
    }};
    return queries[size_t(tab)];
}

QString SessionsQueryErrorText(const QString &message)
{
    if (message.startsWith(QLatin1String("ORA-00942")))
        return QStringLiteral("To view session information you must have access to the v$session view.");
    return message;
}

QString KillQuestion(int sessions)
{
    return QStringLiteral("Do you really want to kill selected session%1?").arg(sessions > 1 ? QStringLiteral("s") : QString());
}

QString KillStatement(qint64 sid, qint64 serial)
{
    return QStringLiteral("alter system kill session '%1, %2'").arg(sid).arg(serial);
}

QString TraceBlock(qint64 sid, qint64 serial, int level)
{
    return QStringLiteral("begin DBMS_System.Set_Ev(%1, %2, 10046, %3, ''); end;").arg(sid).arg(serial).arg(level);
}

QString TraceDoneText(int level)
{
    if (level == 0)
        return QStringLiteral("The trace is successfully OFF!");
    return QStringLiteral("The %1 level of trace is successfully ON!").arg(level);
}

QString TraceErrorText(const QString &message)
{
    if (message.contains(QLatin1String("ORA-06550")) && message.contains(QLatin1String("PLS-00201")))
        return message + QStringLiteral("\n\nYou need to grant execute on dbms_system to this user when connected as SYSDBA.");
    return message;
}
