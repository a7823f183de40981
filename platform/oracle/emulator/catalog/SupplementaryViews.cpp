/*
 * Builds the SQL texts that define part of the emulated dictionary; running them on a SQLite
 * connection is left to the caller. The tables come first, some kept in the database and some
 * temporary and filled at once, and temporary views are then laid over these and other emu_
 * tables. A view's name is a single quoted identifier, dot included, such as "SYS.V$SGA", and the
 * public names are cut back out of that text. SQL functions used here, such as ORA_VERSION, must
 * be registered on the connection before a statement evaluates them.
 */
#include "platform/oracle/emulator/catalog/SupplementaryViews.h"

#include "platform/oracle/emulator/catalog/SessionViews.h"
#include "platform/oracle/emulator/catalog/StorageViews.h"
#include "platform/oracle/emulator/catalog/TypeAttributeViews.h"

namespace {

// A view with the named columns and no rows.
QString emptyView(const char *name, const char *columns)
{
    // The list is split at each single blank, so a doubled blank would give a column with an empty
    // name. Quoting the names lets one such as SESSION_SERIAL# through.
    QStringList select;
    for (const QString &column : QString::fromLatin1(columns).split(u' '))
        select.append(QStringLiteral("NULL AS \"%1\"").arg(column));
    // A SELECT without FROM yields one row, here of NULLs; WHERE 0 drops it and leaves just the
    // column names.
    return QStringLiteral("CREATE TEMP VIEW \"SYS.%1\" AS SELECT %2 WHERE 0").arg(QLatin1StringView(name), select.join(QLatin1StringView(", ")));
}

// The ALL_, DBA_ and USER_ forms of a view with no rows.
QStringList emptyInEveryForm(const char *name, const char *columns)
{
    QStringList views;
    // The prefixed name is a temporary that lives until append() returns, which is long enough
    // because emptyView copies it into the statement. The three forms get the same column list.
    for (const char *prefix : {"ALL_", "DBA_", "USER_"})
        views.append(emptyView(QByteArray(prefix).append(name).constData(), columns));
    return views;
}

// Both values go in through one arg() call, which does not scan inserted text again. With two
// chained calls, a percent sign in the body, such as the '%016X' of V$PROCESS, could be taken for
// a place marker.
QString view(const char *name, const QString &body)
{
    return QStringLiteral("CREATE TEMP VIEW \"SYS.%1\" AS %2").arg(QLatin1StringView(name), body);
}

// Views the Demo database has no rows for: it has no such objects.
QStringList featureViews()
{
    // Each piece of the literal but the last ends with a blank. Without it the last name of one
    // piece and the first of the next would merge into one column.
    const char *tableStorage = "TABLESPACE_NAME CLUSTER_NAME IOT_NAME STATUS PCT_FREE PCT_USED INI_TRANS MAX_TRANS INITIAL_EXTENT "
                               "NEXT_EXTENT MIN_EXTENTS MAX_EXTENTS PCT_INCREASE FREELISTS FREELIST_GROUPS LOGGING BACKED_UP NUM_ROWS "
                               "BLOCKS EMPTY_BLOCKS AVG_SPACE CHAIN_CNT AVG_ROW_LEN DEGREE INSTANCES CACHE TABLE_LOCK SAMPLE_SIZE "
                               "LAST_ANALYZED PARTITIONED IOT_TYPE OBJECT_ID_TYPE TABLE_TYPE_OWNER TABLE_TYPE TEMPORARY SECONDARY "
                               "NESTED BUFFER_POOL ROW_MOVEMENT GLOBAL_STATS USER_STATS DURATION SKIP_CORRUPT MONITORING "
                               "DEPENDENCIES COMPRESSION DROPPED";
    // Held in a local so that the pointer from constData() stays valid while the views below are
    // built.
    const QByteArray objectTableColumns = QByteArray("OWNER TABLE_NAME ").append(tableStorage);
    return emptyInEveryForm("CLUSTERS", "OWNER CLUSTER_NAME TABLESPACE_NAME PCT_FREE PCT_USED KEY_SIZE INI_TRANS MAX_TRANS "
                                              "INITIAL_EXTENT NEXT_EXTENT MIN_EXTENTS MAX_EXTENTS PCT_INCREASE CLUSTER_TYPE FUNCTION HASHKEYS")
        + emptyInEveryForm("OBJECT_TABLES", objectTableColumns.constData())
        + emptyInEveryForm("TYPE_METHODS", "OWNER TYPE_NAME METHOD_NAME METHOD_NO METHOD_TYPE PARAMETERS RESULTS FINAL "
                                                  "INSTANTIABLE OVERRIDING INHERITED")
        + emptyInEveryForm("RECYCLEBIN", "OWNER OBJECT_NAME ORIGINAL_NAME OPERATION TYPE TS_NAME CREATETIME DROPTIME DROPSCN "
                                                "PARTITION_NAME CAN_UNDROP CAN_PURGE RELATED BASE_OBJECT PURGE_OBJECT SPACE");
}

// The database's NLS settings; the character sets and the version are the database's alone.
QString nlsParameters(bool database)
{
    // The first SELECT names the columns PARAMETER and VALUE for the whole union; the later ones
    // only add rows. Language and territory also stand in emu_parameters, so a change here needs
    // the same change there.
    QString body = QStringLiteral(
        "SELECT 'NLS_LANGUAGE' AS PARAMETER, 'AMERICAN' AS VALUE UNION ALL SELECT 'NLS_TERRITORY', 'AMERICA' "
        "UNION ALL SELECT 'NLS_CURRENCY', '$' UNION ALL SELECT 'NLS_ISO_CURRENCY', 'AMERICA' "
        "UNION ALL SELECT 'NLS_NUMERIC_CHARACTERS', '.,' UNION ALL SELECT 'NLS_CALENDAR', 'GREGORIAN' "
        "UNION ALL SELECT 'NLS_DATE_FORMAT', 'DD-MON-RR' UNION ALL SELECT 'NLS_DATE_LANGUAGE', 'AMERICAN' "
        "UNION ALL SELECT 'NLS_SORT', 'BINARY' UNION ALL SELECT 'NLS_TIME_FORMAT', 'HH.MI.SSXFF AM' "
        "UNION ALL SELECT 'NLS_TIMESTAMP_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM' UNION ALL SELECT 'NLS_TIME_TZ_FORMAT', 'HH.MI.SSXFF AM TZR' "
        "UNION ALL SELECT 'NLS_TIMESTAMP_TZ_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM TZR' UNION ALL SELECT 'NLS_DUAL_CURRENCY', '$' "
        "UNION ALL SELECT 'NLS_COMP', 'BINARY' UNION ALL SELECT 'NLS_LENGTH_SEMANTICS', 'BYTE' "
        "UNION ALL SELECT 'NLS_NCHAR_CONV_EXCP', 'FALSE'");
    // The instance form stops at 17 rows and the database form has 20. ORA_VERSION() is evaluated
    // when the view is queried, not when it is created.
    if (database)
        body += QStringLiteral(" UNION ALL SELECT 'NLS_CHARACTERSET', 'AL32UTF8' UNION ALL SELECT 'NLS_NCHAR_CHARACTERSET', 'AL16UTF16' "
                               "UNION ALL SELECT 'NLS_RDBMS_VERSION', ORA_VERSION()");
    return body;
}

// The instance as the Demo session sees it: one process per session, one thread, its parameters.
QStringList instanceViews()
{
    // V$PROCESS derives each process from its session number alone. SID 5 gives ADDR
    // 0000000000001005 (4096 + 5 in hexadecimal), PID 25, SPID 20005 and the trace file
    // /tmp/demo_ora_20005.trc. The directory is written out there and again as user_dump_dest in
    // emu_parameters, so the two must be changed together. SQLite resolves the tables a view reads
    // only when the view is queried, so emu_sessions, emu_awr_snapshots and the rest need not
    // exist yet when these statements run.
    return {
        view("GLOBAL_NAME", QStringLiteral("SELECT 'DEMO' AS GLOBAL_NAME")),
        view("ALL_EDITIONS", QStringLiteral("SELECT 'ORA$BASE' AS EDITION_NAME, NULL AS PARENT_EDITION_NAME, 'YES' AS USABLE")),
        view("V$PROCESS", QStringLiteral("SELECT HEXTORAW(PRINTF('%016X', 4096 + SID)) AS ADDR, SID + 20 AS PID, 20000 + SID AS SPID, "
                                         "OSUSER AS USERNAME, 'oracle@' || MACHINE AS PROGRAM, "
                                         "'/tmp/demo_ora_' || (20000 + SID) || '.trc' AS TRACEFILE, 0 AS PGA_USED_MEM, "
                                         "0 AS PGA_ALLOC_MEM FROM emu_sessions")),
        view("V$THREAD", QStringLiteral("SELECT 1 AS \"THREAD#\", 'OPEN' AS STATUS, 'PUBLIC' AS ENABLED, 1 AS GROUPS, "
                                        "'DEMO' AS INSTANCE, NULL AS OPEN_TIME, 1 AS \"CURRENT_GROUP#\", 1 AS \"SEQUENCE#\"")),
        view("V$PARAMETER", QStringLiteral("SELECT ROW_NUMBER() OVER () AS \"NUM\", NAME, TYPE, VALUE, VALUE AS DISPLAY_VALUE, "
                                           "'TRUE' AS ISDEFAULT, 'FALSE' AS ISSES_MODIFIABLE, 'IMMEDIATE' AS ISSYS_MODIFIABLE, "
                                           "DESCRIPTION FROM emu_parameters")),
        // The name the dictionary's own views read it by.
        view("V_$PARAMETER", QStringLiteral("SELECT * FROM \"SYS.V$PARAMETER\"")),
        view("V$SGA", QStringLiteral("SELECT NAME, VALUE FROM emu_sga")),
        view("NLS_DATABASE_PARAMETERS", nlsParameters(true)),
        view("NLS_INSTANCE_PARAMETERS", nlsParameters(false)),
        view("DBA_HIST_SNAPSHOT", QStringLiteral("SELECT SNAP_ID, DBID, INSTANCE_NUMBER, STARTUP_TIME, BEGIN_INTERVAL_TIME, "
                                                 "END_INTERVAL_TIME, 0 AS FLUSH_ELAPSED, 1 AS SNAP_LEVEL, 0 AS ERROR_COUNT, "
                                                 "0 AS SNAP_FLAG FROM emu_awr_snapshots")),
        emptyView("DBA_HIST_ACTIVE_SESS_HISTORY", "SNAP_ID DBID INSTANCE_NUMBER SAMPLE_ID SAMPLE_TIME SESSION_ID SESSION_SERIAL# "
                                                  "SESSION_TYPE USER_ID SQL_ID EVENT WAIT_CLASS WAIT_TIME TIME_WAITED PROGRAM MODULE"),
    };
}

} // namespace

namespace SupplementaryViews {

// The statements must run in list order, since each temporary table is filled by the INSERT right
// after it. They can run only once per connection: the temporary tables are created without IF NOT
// EXISTS, so a second run would fail there, while the lasting tables are simply left as they are,
// rows included.
QStringList tableStatements()
{
    // ORA_VERSION() in the emu_parameters INSERT is evaluated as that statement runs, so the
    // function must be registered earlier; the value stays fixed for the connection. The key of
    // emu_tab_privs leaves out GRANTOR, so a privilege on a table is held once per grantee,
    // whoever granted it. Parameter values are stored as text, the numeric ones too, because the
    // VALUE column holds both kinds.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_tab_privs (GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), "
                       "PRIMARY KEY (GRANTEE, OWNER, TABLE_NAME, PRIVILEGE))"),
        // The plan table everyone reaches as PLAN_TABLE, as Oracle's public synonym gives it.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"SYS.PLAN_TABLE\" (STATEMENT_ID VARCHAR2(30), PLAN_ID NUMBER, TIMESTAMP DATE, "
                       "REMARKS VARCHAR2(4000), OPERATION VARCHAR2(30), OPTIONS VARCHAR2(255), OBJECT_NODE VARCHAR2(128), "
                       "OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261), OBJECT_INSTANCE NUMBER(38), "
                       "OBJECT_TYPE VARCHAR2(30), OPTIMIZER VARCHAR2(255), SEARCH_COLUMNS NUMBER, ID NUMBER(38), PARENT_ID NUMBER(38), "
                       "DEPTH NUMBER(38), POSITION NUMBER(38), COST NUMBER(38), CARDINALITY NUMBER(38), BYTES NUMBER(38), "
                       "OTHER_TAG VARCHAR2(255), PARTITION_START VARCHAR2(255), PARTITION_STOP VARCHAR2(255), PARTITION_ID NUMBER(38), "
                       "OTHER LONG, OTHER_XML CLOB, DISTRIBUTION VARCHAR2(30), CPU_COST NUMBER(38), IO_COST NUMBER(38), "
                       "TEMP_SPACE NUMBER(38), ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000), "
                       "PROJECTION VARCHAR2(4000), TIME NUMBER(38), QBLOCK_NAME VARCHAR2(128))"),
        // The instance's parameters and memory areas, in tables so that their columns have their declared widths.
        QStringLiteral("CREATE TEMP TABLE emu_parameters (NAME VARCHAR2(80), TYPE NUMBER, VALUE VARCHAR2(4000), "
                       "DESCRIPTION VARCHAR2(255))"),
        QStringLiteral("INSERT INTO emu_parameters VALUES ('user_dump_dest', 2, '/tmp', 'User process dump directory'), "
                       "('db_name', 2, 'DEMO', 'database name specified in CREATE DATABASE'), "
                       "('compatible', 2, ORA_VERSION(), 'Database will be completely compatible with this software version'), "
                       "('db_block_size', 3, '8192', 'Size of database block in bytes'), "
                       "('open_cursors', 3, '300', 'max # cursors per session'), ('processes', 3, '300', 'user processes'), "
                       "('sessions', 3, '472', 'user and system sessions'), ('nls_language', 2, 'AMERICAN', 'NLS language name'), "
                       "('nls_territory', 2, 'AMERICA', 'NLS territory name'), ('optimizer_mode', 2, 'ALL_ROWS', 'optimizer mode'), "
                       "('undo_tablespace', 2, 'UNDOTBS1', 'use/switch undo tablespace'), "
                       "('global_names', 1, 'FALSE', 'enforce that database links have same name as remote database')"),
        QStringLiteral("CREATE TEMP TABLE emu_sga (NAME VARCHAR2(20), VALUE NUMBER)"),
        QStringLiteral("INSERT INTO emu_sga VALUES ('Fixed Size', 8905176), ('Variable Size', 520093696), "
                       "('Database Buffers', 1073741824), ('Redo Buffers', 7872512)"),
        // The units last compiled with DEBUG.
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_debug_info (OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), "
                       "OBJECT_TYPE VARCHAR2(23), PRIMARY KEY (OWNER, OBJECT_NAME, OBJECT_TYPE))"),
        // ANALYZE's results for tables and indexes.
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_statistics (OWNER VARCHAR2(128), NAME VARCHAR2(128), NUM_ROWS NUMBER, "
                       "LAST_ANALYZED DATE, PRIMARY KEY (OWNER, NAME))"),
    };
}

QStringList viewStatements()
{
    // All the views made here are temporary, so they belong to the connection and are not written
    // to the database file; each new connection has to create them again.
    return featureViews() + instanceViews() + SessionViews::viewStatements()
        + StorageViews::viewStatements() + TypeAttributeViews::viewStatements();
}

QStringList publicNames()
{
    // PLAN_TABLE is added by hand because it is a table, and the loop below sees only views. The
    // emu_ tables stay out of the list.
    QStringList names{QStringLiteral("PLAN_TABLE")};
    // Reading the names from the statements makes a newly added view public without another list
    // to maintain. It relies on the first quoted text of each statement being the view's name.
    for (const QString &statement : viewStatements())
        names.append(statement.section(u'"', 1, 1).section(u'.', 1));
    // Section 1 between the quotes is the full name, and what follows its first dot is the public
    // one: CREATE TEMP VIEW "SYS.V$SGA" gives SYS.V$SGA and then V$SGA. A name without a dot would
    // come out empty.
    return names;
}

} // namespace SupplementaryViews
