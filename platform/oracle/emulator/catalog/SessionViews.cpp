/*
 * Builds the CREATE TEMP VIEW statements for the V$ views of sessions, statements, locks and
 * cursors. V$SESSION is put together from a table of column expressions, one for user sessions and
 * one for background processes; V$SESSION_WAIT then selects from V$SESSION, so a changed wait
 * column there shows in both. The other views read the emu_ tables directly and share text through
 * sqlAreaColumns(), sqlAreaSource() and lockSource(). The tables are read when a view is queried,
 * so the statements themselves hold no session data.
 */
#include "platform/oracle/emulator/catalog/SessionViews.h"

#include <QList>
#include <utility>

namespace {

// Both markers are filled by one arg() call, so percent signs in `body`, as in PRINTF('%016X'),
// are not taken for markers. Another arg() call on a finished body could damage them.
QString sessionView(const char *name, const QString &body)
{
    return QStringLiteral("CREATE TEMP VIEW \"SYS.%1\" AS %2").arg(QLatin1StringView(name), body);
}

// V$SESSION's columns: each one's value for a user session (S: emu_sessions, A: its live activity,
// U and SU: its user and schema) and for a background process (B: its name and number).
const QList<std::pair<const char *, std::pair<const char *, const char *>>> &sessionColumns()
{
    // The order of the entries is the column order of V$SESSION. Addresses are made from the SID
    // with a different base for each kind, so they do not clash for the same session: SID 101 has
    // SADDR ...2065 (8192 + 101), PADDR ...1065 (4096 + 101) and, while blocked, LOCKWAIT ...3065
    // (12288 + 101). V$OPEN_CURSOR repeats the SADDR formula and V$LOCKED_OBJECT the PROCESS
    // formula (30000 + SID); change them together, or joins between the views find nothing.
    static const QList<std::pair<const char *, std::pair<const char *, const char *>>> columns{
        {"SADDR", {"HEXTORAW(PRINTF('%016X', 8192 + S.SID))", "HEXTORAW(PRINTF('%016X', 8192 + B.SID))"}},
        {"SID", {"S.SID", "B.SID"}},
        {"SERIAL#", {"S.\"SERIAL#\"", "1"}},
        {"AUDSID", {"S.AUDSID", "0"}},
        {"PADDR", {"HEXTORAW(PRINTF('%016X', 4096 + S.SID))", "HEXTORAW(PRINTF('%016X', 4096 + B.SID))"}},
        {"USER#", {"U.USER_ID", "0"}},
        {"USERNAME", {"S.USERNAME", "NULL"}},
        {"COMMAND", {"COALESCE(A.COMMAND, 0)", "0"}},
        {"OWNERID", {"2147483644", "2147483644"}},
        {"TADDR", {"NULL", "NULL"}},
        {"LOCKWAIT", {"CASE WHEN A.BLOCKING_SESSION IS NULL THEN NULL ELSE HEXTORAW(PRINTF('%016X', 12288 + S.SID)) END", "NULL"}},
        {"STATUS", {"COALESCE(A.STATUS, 'INACTIVE')", "'ACTIVE'"}},
        {"SERVER", {"'DEDICATED'", "'DEDICATED'"}},
        {"SCHEMA#", {"SU.USER_ID", "0"}},
        {"SCHEMANAME", {"S.SCHEMANAME", "'SYS'"}},
        {"OSUSER", {"S.OSUSER", "'oracle'"}},
        {"PROCESS", {"CAST(30000 + S.SID AS TEXT)", "CAST(20000 + B.SID AS TEXT)"}},
        {"MACHINE", {"S.MACHINE", "'localhost'"}},
        {"PORT", {"0", "0"}},
        {"TERMINAL", {"S.TERMINAL", "'UNKNOWN'"}},
        {"PROGRAM", {"S.PROGRAM", "'oracle@localhost (' || B.NAME || ')'"}},
        {"TYPE", {"'USER'", "'BACKGROUND'"}},
        {"SQL_ADDRESS", {"A.SQL_ADDRESS", "NULL"}},
        {"SQL_HASH_VALUE", {"COALESCE(A.SQL_HASH_VALUE, 0)", "0"}},
        {"SQL_ID", {"A.SQL_ID", "NULL"}},
        {"SQL_CHILD_NUMBER", {"CASE WHEN A.SQL_ID IS NULL THEN NULL ELSE 0 END", "NULL"}},
        {"SQL_EXEC_START", {"A.SQL_EXEC_START", "NULL"}},
        {"SQL_EXEC_ID", {"A.SQL_EXEC_ID", "NULL"}},
        {"PREV_SQL_ADDR", {"A.PREV_SQL_ADDR", "NULL"}},
        {"PREV_HASH_VALUE", {"COALESCE(A.PREV_HASH_VALUE, 0)", "0"}},
        {"PREV_SQL_ID", {"A.PREV_SQL_ID", "NULL"}},
        {"PREV_CHILD_NUMBER", {"CASE WHEN A.PREV_SQL_ID IS NULL THEN NULL ELSE 0 END", "NULL"}},
        {"PREV_EXEC_START", {"A.PREV_EXEC_START", "NULL"}},
        {"PREV_EXEC_ID", {"A.PREV_EXEC_ID", "NULL"}},
        {"MODULE", {"S.MODULE", "NULL"}},
        {"MODULE_HASH", {"0", "0"}},
        {"ACTION", {"S.ACTION", "NULL"}},
        {"ACTION_HASH", {"0", "0"}},
        {"CLIENT_INFO", {"S.CLIENT_INFO", "NULL"}},
        {"FIXED_TABLE_SEQUENCE", {"0", "0"}},
        {"ROW_WAIT_OBJ#", {"-1", "-1"}},
        {"ROW_WAIT_FILE#", {"0", "0"}},
        {"ROW_WAIT_BLOCK#", {"0", "0"}},
        {"ROW_WAIT_ROW#", {"0", "0"}},
        {"LOGON_TIME", {"S.LOGON_TIME", "NULL"}},
        {"LAST_CALL_ET", {"COALESCE(A.LAST_CALL_ET, 0)", "0"}},
        {"PDML_ENABLED", {"'NO'", "'NO'"}},
        {"FAILOVER_TYPE", {"'NONE'", "'NONE'"}},
        {"FAILOVER_METHOD", {"'NONE'", "'NONE'"}},
        {"FAILED_OVER", {"'NO'", "'NO'"}},
        {"RESOURCE_CONSUMER_GROUP", {"NULL", "NULL"}},
        {"PDML_STATUS", {"'DISABLED'", "'DISABLED'"}},
        {"PDDL_STATUS", {"'ENABLED'", "'DISABLED'"}},
        {"PQ_STATUS", {"'ENABLED'", "'DISABLED'"}},
        {"CLIENT_IDENTIFIER", {"NULL", "NULL"}},
        {"BLOCKING_SESSION_STATUS", {"CASE WHEN A.BLOCKING_SESSION IS NULL THEN 'NO HOLDER' ELSE 'VALID' END", "'NO HOLDER'"}},
        {"BLOCKING_INSTANCE", {"CASE WHEN A.BLOCKING_SESSION IS NULL THEN NULL ELSE 1 END", "NULL"}},
        {"BLOCKING_SESSION", {"A.BLOCKING_SESSION", "NULL"}},
        {"SEQ#", {"1", "1"}},
        {"EVENT#", {"0", "0"}},
        // A wait (row lock, sleep, alert, pipe) shows its event; a call else is on the network.
        {"EVENT",
         {"COALESCE(A.EVENT, CASE WHEN A.STATUS = 'ACTIVE' THEN 'SQL*Net message to client' ELSE 'SQL*Net message from client' END)",
          "'rdbms ipc message'"}},
        {"P1TEXT", {"'driver id'", "'timeout'"}},
        {"P1", {"0", "300"}},
        {"P2TEXT", {"'#bytes'", "NULL"}},
        {"P2", {"1", "0"}},
        {"P3TEXT", {"NULL", "NULL"}},
        {"P3", {"0", "0"}},
        {"WAIT_CLASS", {"COALESCE(A.WAIT_CLASS, CASE WHEN A.STATUS = 'ACTIVE' THEN 'Network' ELSE 'Idle' END)", "'Idle'"}},
        {"WAIT_TIME", {"CASE WHEN A.STATUS = 'ACTIVE' AND A.EVENT IS NULL THEN -1 ELSE 0 END", "0"}},
        {"SECONDS_IN_WAIT",
         {"COALESCE(A.SECONDS_IN_WAIT, CASE WHEN A.STATUS = 'ACTIVE' THEN 0 ELSE COALESCE(A.LAST_CALL_ET, 0) END)", "0"}},
        {"STATE", {"CASE WHEN A.STATUS = 'ACTIVE' AND A.EVENT IS NULL THEN 'WAITED SHORT TIME' ELSE 'WAITING' END", "'WAITING'"}},
        {"SERVICE_NAME", {"'DEMO'", "'SYS$BACKGROUND'"}},
        {"SQL_TRACE", {"'DISABLED'", "'DISABLED'"}},
        {"SQL_TRACE_WAITS", {"'FALSE'", "'FALSE'"}},
        {"SQL_TRACE_BINDS", {"'FALSE'", "'FALSE'"}},
        {"SQL_TRACE_PLAN_STATS", {"'FIRST EXEC'", "'FIRST EXEC'"}},
        {"INST_ID", {"1", "1"}},
    };
    return columns;
}

// The instance's background processes, one row each without a user.
constexpr const char *backgroundProcesses =
    "(SELECT 'PMON' AS NAME, 4001 AS SID UNION ALL SELECT 'VKTM', 4002 UNION ALL SELECT 'DBW0', 4003 "
    "UNION ALL SELECT 'LGWR', 4004 UNION ALL SELECT 'CKPT', 4005 UNION ALL SELECT 'SMON', 4006 "
    "UNION ALL SELECT 'RECO', 4007 UNION ALL SELECT 'MMON', 4008)";

QString sessionViewBody()
{
    // Both lists are filled in one pass, because UNION ALL pairs columns by position. Only the
    // user half carries names, since the first SELECT names the result. A new column therefore
    // needs just one entry in sessionColumns().
    QStringList user;
    QStringList background;
    for (const auto &[name, values] : sessionColumns()) {
        user.append(QStringLiteral("%1 AS \"%2\"").arg(QLatin1StringView(values.first), QLatin1StringView(name)));
        background.append(QLatin1StringView(values.second));
    }
    // The left joins keep a session that has no activity row, or whose user or schema has no row
    // in emu_users. Without activity the A columns are NULL, and the expressions fall back to
    // STATUS INACTIVE, EVENT 'SQL*Net message from client', WAIT_CLASS Idle, STATE WAITING and 0
    // seconds. An active session without an event of its own shows 'WAITED SHORT TIME' and
    // WAIT_TIME -1 instead.
    return QStringLiteral("SELECT %1 FROM emu_sessions S LEFT JOIN emu_session_activity A ON A.SID = S.SID "
                          "LEFT JOIN emu_users U ON U.USERNAME = S.USERNAME LEFT JOIN emu_users SU ON SU.USERNAME = S.SCHEMANAME "
                          "UNION ALL SELECT %2 FROM %3 B")
        .arg(user.join(QLatin1StringView(", ")), background.join(QLatin1StringView(", ")), QLatin1StringView(backgroundProcesses));
}

// The SQL area's columns shared by V$SQL and V$SQLAREA.
QString sqlAreaColumns()
{
    // Several figures are derived from the few that the area keeps: a statement run 5 times for 40
    // rows shows 5 fetches and 5 parse calls but 40 buffer gets, and CPU_TIME repeats
    // ELAPSED_TIME. Columns without a prefix must have no namesake in emu_users, or SQLite calls
    // them ambiguous. The list ends without a comma, because each caller adds its own last column
    // after one.
    return QStringLiteral(
        "SQL_TEXT, SQL_FULLTEXT, SQL_ID, 0 AS SHARABLE_MEM, 0 AS PERSISTENT_MEM, 0 AS RUNTIME_MEM, 0 AS SORTS, "
        "1 AS LOADED_VERSIONS, 1 AS OPEN_VERSIONS, 0 AS USERS_OPENING, EXECUTIONS AS FETCHES, EXECUTIONS, "
        "0 AS PX_SERVERS_EXECUTIONS, EXECUTIONS AS END_OF_FETCH_COUNT, 0 AS USERS_EXECUTING, 1 AS LOADS, FIRST_LOAD_TIME, "
        "0 AS INVALIDATIONS, EXECUTIONS AS PARSE_CALLS, 0 AS DISK_READS, 0 AS DIRECT_WRITES, ROWS_PROCESSED AS BUFFER_GETS, "
        "0 AS APPLICATION_WAIT_TIME, 0 AS CONCURRENCY_WAIT_TIME, 0 AS CLUSTER_WAIT_TIME, 0 AS USER_IO_WAIT_TIME, "
        "ROWS_PROCESSED, COMMAND_TYPE, 'ALL_ROWS' AS OPTIMIZER_MODE, U.USER_ID AS PARSING_USER_ID, "
        "U.USER_ID AS PARSING_SCHEMA_ID, PARSING_SCHEMA_NAME, NULL AS MODULE, NULL AS ACTION, ADDRESS, HASH_VALUE, "
        "HASH_VALUE AS OLD_HASH_VALUE, 0 AS PLAN_HASH_VALUE, ELAPSED_TIME AS CPU_TIME, ELAPSED_TIME, LAST_ACTIVE_TIME, "
        "FIRST_LOAD_TIME AS LAST_LOAD_TIME");
}

QString sqlAreaSource()
{
    // The left join keeps a statement whose parsing schema has no account; its two user numbers
    // are then NULL.
    return QStringLiteral("FROM emu_sql_area LEFT JOIN emu_users U ON U.USERNAME = PARSING_SCHEMA_NAME");
}

// The locks with each TM lock's table found among the objects (a table the catalog does not list,
// one of the emulator's own, holds none the user sees).
QString lockSource()
{
    // TABLE_NAME holds owner and table in one text, split at the first dot: for 'SCOTT.EMP' INSTR
    // gives 6, so the owner is characters 1 to 5 and the table starts at 7. The type test stands
    // in the ON clause so that other locks stay, with NULL object columns; the WHERE then drops
    // just the TM locks that found no object. As the text already ends in a WHERE with an OR, a
    // caller with a condition of its own should wrap it in a subquery.
    return QStringLiteral("FROM emu_locks L LEFT JOIN emu_objects O ON L.TYPE = 'TM' AND O.OBJECT_TYPE = 'TABLE' "
                          "AND O.OWNER = SUBSTR(L.TABLE_NAME, 1, INSTR(L.TABLE_NAME, '.') - 1) "
                          "AND O.OBJECT_NAME = SUBSTR(L.TABLE_NAME, INSTR(L.TABLE_NAME, '.') + 1) "
                          "WHERE L.TYPE <> 'TM' OR O.OBJECT_ID IS NOT NULL");
}

} // namespace

namespace SessionViews {

QStringList viewStatements()
{
    // V$LOCK shows the object number as ID1 for a TM lock and the lock's own ID1 for the others.
    // V$LOCKED_OBJECT wraps lockSource() to add its filter, where LMODE > 0 leaves out locks that
    // are requested but not held. V$SQLTEXT replaces each carriage return and line feed by one
    // space, so a piece keeps its length. V$SESSION_LONGOPS, V$LOCKED_OBJECT and V$OPEN_CURSOR use
    // inner joins: rows whose session is gone from emu_sessions disappear.
    return {
        sessionView("V$SESSION", sessionViewBody()),
        sessionView("V$SESSION_WAIT", QStringLiteral("SELECT SID, \"SEQ#\", EVENT, P1TEXT, P1, NULL AS P1RAW, P2TEXT, P2, NULL AS P2RAW, "
                                                     "P3TEXT, P3, NULL AS P3RAW, 0 AS WAIT_CLASS_ID, 0 AS \"WAIT_CLASS#\", WAIT_CLASS, "
                                                     "WAIT_TIME, SECONDS_IN_WAIT, STATE FROM \"SYS.V$SESSION\"")),
        sessionView("V$SESSION_LONGOPS",
                    QStringLiteral("SELECT L.SID, S.\"SERIAL#\", L.OPNAME, L.TARGET, L.TARGET_DESC, L.SOFAR, L.TOTALWORK, L.UNITS, "
                                   "L.START_TIME, L.LAST_UPDATE_TIME, NULL AS TIMESTAMP, L.TIME_REMAINING, L.ELAPSED_SECONDS, L.CONTEXT, "
                                   "L.MESSAGE, S.USERNAME, NULL AS SQL_ADDRESS, 0 AS SQL_HASH_VALUE, NULL AS SQL_ID "
                                   "FROM emu_session_longops L JOIN emu_sessions S ON S.SID = L.SID")),
        sessionView("V$SQL", QStringLiteral("SELECT %1, 0 AS CHILD_NUMBER %2").arg(sqlAreaColumns(), sqlAreaSource())),
        sessionView("V$SQLAREA", QStringLiteral("SELECT %1, 1 AS VERSION_COUNT %2").arg(sqlAreaColumns(), sqlAreaSource())),
        sessionView("V$SQLTEXT_WITH_NEWLINES", QStringLiteral("SELECT ADDRESS, HASH_VALUE, SQL_ID, COMMAND_TYPE, PIECE, SQL_TEXT "
                                                              "FROM emu_sql_text")),
        sessionView("V$SQLTEXT", QStringLiteral("SELECT ADDRESS, HASH_VALUE, SQL_ID, COMMAND_TYPE, PIECE, "
                                                "REPLACE(REPLACE(SQL_TEXT, CHAR(13), ' '), CHAR(10), ' ') AS SQL_TEXT FROM emu_sql_text")),
        sessionView("V$LOCK", QStringLiteral("SELECT L.ADDR, L.KADDR, L.SID, L.TYPE, COALESCE(O.OBJECT_ID, L.ID1) AS ID1, L.ID2, L.LMODE, L.REQUEST, L.CTIME, "
                                             "L.BLOCK, 0 AS CON_ID %1").arg(lockSource())),
        sessionView("V$LOCKED_OBJECT",
                    QStringLiteral("SELECT L.XIDUSN, L.XIDSLOT, L.XIDSQN, L.OBJECT_ID, L.SID AS SESSION_ID, S.USERNAME AS ORACLE_USERNAME, "
                                   "S.OSUSER AS OS_USER_NAME, CAST(30000 + S.SID AS TEXT) AS PROCESS, L.LMODE AS LOCKED_MODE, 0 AS CON_ID "
                                   "FROM (SELECT L.SID, L.TYPE, L.LMODE, L.XIDUSN, L.XIDSLOT, L.XIDSQN, O.OBJECT_ID %1) L "
                                   "JOIN emu_sessions S ON S.SID = L.SID WHERE L.TYPE = 'TM' AND L.LMODE > 0").arg(lockSource())),
        sessionView("V$OPEN_CURSOR", QStringLiteral("SELECT HEXTORAW(PRINTF('%016X', 8192 + C.SID)) AS SADDR, C.SID, S.USERNAME AS USER_NAME, "
                                                    "C.ADDRESS, C.HASH_VALUE, C.SQL_ID, C.SQL_TEXT, NULL AS LAST_SQL_ACTIVE_TIME, "
                                                    "NULL AS SQL_EXEC_ID, 'OPEN' AS CURSOR_TYPE "
                                                    "FROM emu_open_cursors C JOIN emu_sessions S ON S.SID = C.SID")),
    };
}

} // namespace SessionViews
