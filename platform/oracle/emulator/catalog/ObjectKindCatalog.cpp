#include "platform/oracle/emulator/catalog/ObjectKindCatalog.h"

namespace {

// A view over scheduler objects (or their parts) whose columns come from their attributes by name:
// each attribute is one join on the attribute table's key, so a date keeps its declared type.
class AttributeView
{
public:
    // The objects of one type; their attributes have no part.
    static AttributeView objects(const char *objectType)
    {
        return AttributeView(QStringLiteral("(SELECT OWNER, OBJECT_NAME, '' AS PART_NAME FROM emu_objects WHERE OBJECT_TYPE = '%1') O")
                                 .arg(QLatin1StringView(objectType)),
                             QString());
    }
    // The parts of one kind (arguments, members, steps, rules) of the objects of one type.
    static AttributeView parts(const char *objectType, const char *partType)
    {
        return AttributeView(QStringLiteral("(SELECT DISTINCT P.OWNER, P.OBJECT_NAME, P.PART_NAME FROM emu_scheduler_attributes P "
                                            "JOIN emu_objects X ON X.OWNER = P.OWNER AND X.OBJECT_NAME = P.OBJECT_NAME "
                                            "AND X.OBJECT_TYPE = '%1' WHERE P.PART_TYPE = '%2') O")
                                 .arg(QLatin1StringView(objectType), QLatin1StringView(partType)),
                             QString::fromLatin1(partType));
    }

    AttributeView &expression(const char *column, const QString &sql)
    {
        m_names.append(QString::fromLatin1(column));
        m_columns.append(sql + QStringLiteral(" AS \"%1\"").arg(QLatin1StringView(column)));
        return *this;
    }
    AttributeView &text(const char *column, const char *fallback = "NULL", const char *attribute = nullptr)
    {
        return expression(column, QStringLiteral("COALESCE(%1.VALUE, %2)").arg(join(attribute ? attribute : column), QLatin1StringView(fallback)));
    }
    // Only the rows of objects whose own attribute has that value.
    AttributeView &where(const char *attribute, const char *value)
    {
        m_conditions.append(QStringLiteral("EXISTS (SELECT 1 FROM emu_scheduler_attributes G WHERE G.OWNER = O.OWNER "
                                           "AND G.OBJECT_NAME = O.OBJECT_NAME AND G.PART_TYPE = '' AND G.ATTRIBUTE = '%1' "
                                           "AND G.VALUE = '%2')")
                                .arg(QLatin1StringView(attribute), QLatin1StringView(value)));
        return *this;
    }
    AttributeView &number(const char *column, const char *fallback = "NULL")
    {
        return expression(column, QStringLiteral("(COALESCE(%1.VALUE, %2) + 0)").arg(join(column), QLatin1StringView(fallback)));
    }
    AttributeView &date(const char *column) { return expression(column, join(column) + QStringLiteral(".DATE_VALUE")); }

    const QStringList &names() const { return m_names; }
    QString select() const
    {
        const QString where = m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_conditions.join(QLatin1StringView(" AND "));
        return QStringLiteral("SELECT %1 FROM %2 %3%4").arg(m_columns.join(QLatin1StringView(", ")), m_source, m_joins.join(u' '), where);
    }

private:
    AttributeView(QString source, QString partType)
        : m_source(std::move(source))
        , m_partType(std::move(partType))
    {
    }

    // The alias of the attribute's join, added on first use.
    QString join(const char *attribute)
    {
        const QString alias = QStringLiteral("A_") + QLatin1StringView(attribute);
        if (!m_joined.contains(alias)) {
            m_joined.append(alias);
            m_joins.append(QStringLiteral("LEFT JOIN emu_scheduler_attributes %1 ON %1.OWNER = O.OWNER AND %1.OBJECT_NAME = O.OBJECT_NAME "
                                          "AND %1.PART_TYPE = '%2' AND %1.PART_NAME = O.PART_NAME AND %1.ATTRIBUTE = '%3'")
                               .arg(alias, m_partType, QLatin1StringView(attribute)));
        }
        return alias;
    }

    QString m_source;
    QString m_partType;
    QStringList m_names;
    QStringList m_columns;
    QStringList m_joins;
    QStringList m_joined;
    QStringList m_conditions;
};

QString quotedColumns(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'"' + name + u'"');
    return quoted.join(QLatin1StringView(", "));
}

// ALL_ and DBA_ forms of a view; with an owner column also the USER_ form, without that column.
QStringList inEveryForm(const char *name, const QStringList &columns, const QString &body, const char *ownerColumn = nullptr)
{
    const QString all = QStringLiteral("\"SYS.ALL_%1\"").arg(QLatin1StringView(name));
    QStringList views{QStringLiteral("CREATE TEMP VIEW %1 (%2) AS %3").arg(all, quotedColumns(columns), body),
                      QStringLiteral("CREATE TEMP VIEW \"SYS.DBA_%1\" AS SELECT * FROM %2").arg(QLatin1StringView(name), all)};
    if (ownerColumn) {
        QStringList userColumns = columns;
        userColumns.removeAll(QString::fromLatin1(ownerColumn));
        views.append(QStringLiteral("CREATE TEMP VIEW \"SYS.USER_%1\" AS SELECT %2 FROM %3 WHERE \"%4\" = ORA_USER()")
                         .arg(QLatin1StringView(name), quotedColumns(userColumns), all, QLatin1StringView(ownerColumn)));
    }
    return views;
}

QStringList inEveryForm(const char *name, const AttributeView &view, const char *ownerColumn = "OWNER")
{
    return inEveryForm(name, view.names(), view.select(), ownerColumn);
}

QStringList columnsOf(const char *spaced)
{
    return QString::fromLatin1(spaced).split(u' ');
}

QString countOfParts(const char *partType, const char *attribute)
{
    return QStringLiteral("(SELECT COUNT(*) FROM emu_scheduler_attributes P WHERE P.OWNER = O.OWNER AND P.OBJECT_NAME = O.OBJECT_NAME "
                          "AND P.PART_TYPE = '%1' AND P.ATTRIBUTE = '%2')")
        .arg(QLatin1StringView(partType), QLatin1StringView(attribute));
}

QStringList schedulerViews()
{
    const QString scheduleType = QStringLiteral(
        "CASE WHEN A_SCHEDULE_NAME.VALUE IS NOT NULL THEN 'NAMED' WHEN A_REPEAT_INTERVAL.VALUE IS NOT NULL THEN 'CALENDAR' "
        "WHEN A_EVENT_CONDITION.VALUE IS NOT NULL THEN 'EVENT' WHEN A_START_DATE.DATE_VALUE IS NULL THEN 'IMMEDIATE' ELSE 'ONCE' END");
    QStringList views;
    views += inEveryForm("SCHEDULER_JOBS",
                         AttributeView::objects("JOB")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("JOB_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .expression("JOB_SUBNAME", QStringLiteral("NULL"))
                             .text("JOB_STYLE", "'REGULAR'")
                             .expression("JOB_CREATOR", QStringLiteral("O.OWNER"))
                             .text("PROGRAM_OWNER")
                             .text("PROGRAM_NAME")
                             .text("JOB_TYPE")
                             .text("JOB_ACTION")
                             .number("NUMBER_OF_ARGUMENTS", "0")
                             .text("SCHEDULE_OWNER")
                             .text("SCHEDULE_NAME")
                             .text("REPEAT_INTERVAL")
                             .text("EVENT_CONDITION")
                             .date("START_DATE")
                             .expression("SCHEDULE_TYPE", scheduleType)
                             .date("END_DATE")
                             .text("JOB_CLASS", "'DEFAULT_JOB_CLASS'")
                             .text("ENABLED", "'FALSE'")
                             .text("AUTO_DROP", "'TRUE'")
                             .text("RESTARTABLE", "'FALSE'")
                             .expression("STATE", QStringLiteral("CASE COALESCE(A_ENABLED.VALUE, 'FALSE') WHEN 'TRUE' THEN 'SCHEDULED' "
                                                                 "ELSE 'DISABLED' END"))
                             .number("JOB_PRIORITY", "3")
                             .number("RUN_COUNT", "0")
                             .number("MAX_RUNS")
                             .number("FAILURE_COUNT", "0")
                             .number("MAX_FAILURES")
                             .date("LAST_START_DATE")
                             .text("LAST_RUN_DURATION")
                             .date("NEXT_RUN_DATE")
                             .text("SCHEDULE_LIMIT")
                             .text("MAX_RUN_DURATION")
                             .text("LOGGING_LEVEL", "'RUNS'")
                             .text("STOP_ON_WINDOW_CLOSE", "'FALSE'")
                             .text("INSTANCE_STICKINESS", "'TRUE'")
                             .text("SYSTEM", "'FALSE'")
                             .number("JOB_WEIGHT", "1")
                             .text("CREDENTIAL_NAME")
                             .text("DESTINATION")
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_JOB_ARGS",
                         AttributeView::parts("JOB", "ARGUMENT")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("JOB_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("ARGUMENT_NAME")
                             .number("ARGUMENT_POSITION")
                             .text("ARGUMENT_TYPE")
                             .text("VALUE")
                             .expression("ANYDATA_VALUE", QStringLiteral("NULL"))
                             .text("OUT_ARGUMENT", "'FALSE'"));
    views += inEveryForm("SCHEDULER_PROGRAMS",
                         AttributeView::objects("PROGRAM")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("PROGRAM_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("PROGRAM_TYPE")
                             .text("PROGRAM_ACTION")
                             .number("NUMBER_OF_ARGUMENTS", "0")
                             .text("ENABLED", "'FALSE'")
                             .text("DETACHED", "'FALSE'")
                             .text("SCHEDULE_LIMIT")
                             .number("PRIORITY", "3")
                             .number("WEIGHT", "1")
                             .number("MAX_RUNS")
                             .number("MAX_FAILURES")
                             .text("MAX_RUN_DURATION")
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_PROGRAM_ARGS",
                         AttributeView::parts("PROGRAM", "ARGUMENT")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("PROGRAM_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("ARGUMENT_NAME")
                             .number("ARGUMENT_POSITION")
                             .text("METADATA_ATTRIBUTE")
                             .text("ARGUMENT_TYPE")
                             .text("DEFAULT_VALUE")
                             .expression("DEFAULT_ANYDATA_VALUE", QStringLiteral("NULL"))
                             .text("OUT_ARGUMENT", "'FALSE'"));
    views += inEveryForm("SCHEDULER_SCHEDULES",
                         AttributeView::objects("SCHEDULE")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("SCHEDULE_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("REPEAT_INTERVAL")
                             .text("EVENT_CONDITION")
                             .expression("SCHEDULE_TYPE", QStringLiteral("CASE WHEN A_REPEAT_INTERVAL.VALUE IS NOT NULL THEN 'CALENDAR' "
                                                                         "WHEN A_EVENT_CONDITION.VALUE IS NOT NULL THEN 'EVENT' "
                                                                         "ELSE 'ONCE' END"))
                             .date("START_DATE")
                             .text("EVENT_QUEUE_OWNER")
                             .text("EVENT_QUEUE_NAME")
                             .text("EVENT_QUEUE_AGENT")
                             .text("FILE_WATCHER_OWNER")
                             .text("FILE_WATCHER_NAME")
                             .date("END_DATE")
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_CHAINS",
                         AttributeView::objects("CHAIN")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("CHAIN_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("RULE_SET_OWNER")
                             .text("RULE_SET_NAME")
                             .expression("NUMBER_OF_RULES", countOfParts("RULE", "CONDITION"))
                             .expression("NUMBER_OF_STEPS", countOfParts("STEP", "STEP_TYPE"))
                             .text("ENABLED", "'FALSE'")
                             .text("EVALUATION_INTERVAL")
                             .expression("USER_RULE_SET", QStringLiteral("'FALSE'"))
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_CHAIN_STEPS",
                         AttributeView::parts("CHAIN", "STEP")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("CHAIN_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .expression("STEP_NAME", QStringLiteral("O.PART_NAME"))
                             .text("PROGRAM_OWNER")
                             .text("PROGRAM_NAME")
                             .text("EVENT_SCHEDULE_OWNER")
                             .text("EVENT_SCHEDULE_NAME")
                             .text("EVENT_QUEUE_OWNER")
                             .text("EVENT_QUEUE_NAME")
                             .text("EVENT_QUEUE_AGENT")
                             .text("EVENT_CONDITION")
                             .text("CREDENTIAL_NAME")
                             .text("DESTINATION")
                             .text("SKIP", "'FALSE'")
                             .text("PAUSE", "'FALSE'")
                             .text("PAUSE_BEFORE", "'FALSE'")
                             .text("RESTART_ON_RECOVERY", "'FALSE'")
                             .text("RESTART_ON_FAILURE", "'FALSE'")
                             .text("STEP_TYPE")
                             .text("TIMEOUT"));
    views += inEveryForm("SCHEDULER_CHAIN_RULES",
                         AttributeView::parts("CHAIN", "RULE")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("CHAIN_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .expression("RULE_OWNER", QStringLiteral("O.OWNER"))
                             .expression("RULE_NAME", QStringLiteral("O.PART_NAME"))
                             .text("CONDITION")
                             .text("ACTION")
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_GROUPS",
                         AttributeView::objects("SCHEDULER GROUP")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("GROUP_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("GROUP_TYPE")
                             .text("ENABLED", "'TRUE'")
                             .expression("NUMBER_OF_MEMBERS", countOfParts("MEMBER", "MEMBER_NAME"))
                             .text("COMMENTS"));
    views += inEveryForm("SCHEDULER_GROUP_MEMBERS",
                         AttributeView::parts("SCHEDULER GROUP", "MEMBER")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("GROUP_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("MEMBER_NAME"));
    // The database's own kinds: windows, their groups and job classes belong to SYS.
    views += inEveryForm("SCHEDULER_WINDOWS",
                         AttributeView::objects("WINDOW")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("WINDOW_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("RESOURCE_PLAN")
                             .text("SCHEDULE_OWNER")
                             .text("SCHEDULE_NAME")
                             .text("REPEAT_INTERVAL")
                             .expression("SCHEDULE_TYPE", QStringLiteral("CASE WHEN A_SCHEDULE_NAME.VALUE IS NOT NULL THEN 'NAMED' "
                                                                         "WHEN A_REPEAT_INTERVAL.VALUE IS NOT NULL THEN 'CALENDAR' "
                                                                         "ELSE 'ONCE' END"))
                             .date("START_DATE")
                             .date("END_DATE")
                             .text("DURATION")
                             .text("WINDOW_PRIORITY", "'LOW'")
                             .date("NEXT_START_DATE")
                             .date("LAST_START_DATE")
                             .text("ENABLED", "'TRUE'")
                             .expression("ACTIVE", QStringLiteral("'FALSE'"))
                             .text("COMMENTS"),
                         nullptr);
    views += inEveryForm("SCHEDULER_WINDOW_GROUPS",
                         AttributeView::objects("SCHEDULER GROUP")
                             .expression("WINDOW_GROUP_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("ENABLED", "'TRUE'")
                             .expression("NUMBER_OF_WINDOWS", countOfParts("MEMBER", "MEMBER_NAME"))
                             .expression("NEXT_START_DATE", QStringLiteral("NULL"))
                             .text("COMMENTS")
                             .where("GROUP_TYPE", "WINDOW"),
                         nullptr);
    views += inEveryForm("SCHEDULER_WINGROUP_MEMBERS",
                         AttributeView::parts("SCHEDULER GROUP", "MEMBER")
                             .expression("WINDOW_GROUP_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("WINDOW_NAME", "NULL", "MEMBER_NAME")
                             .where("GROUP_TYPE", "WINDOW"),
                         nullptr);
    views += inEveryForm("SCHEDULER_JOB_CLASSES",
                         AttributeView::objects("JOB CLASS")
                             .expression("OWNER", QStringLiteral("O.OWNER"))
                             .expression("JOB_CLASS_NAME", QStringLiteral("O.OBJECT_NAME"))
                             .text("RESOURCE_CONSUMER_GROUP")
                             .text("SERVICE")
                             .text("LOGGING_LEVEL", "'RUNS'")
                             .number("LOG_HISTORY")
                             .text("COMMENTS"),
                         nullptr);
    const QString logColumns = QStringLiteral("LOG_ID, LOG_DATE, OWNER, JOB_NAME, NULL, ");
    views += inEveryForm("SCHEDULER_JOB_LOG",
                         columnsOf("LOG_ID LOG_DATE OWNER JOB_NAME JOB_SUBNAME JOB_CLASS OPERATION STATUS USER_NAME CLIENT_ID "
                                   "GLOBAL_UID ADDITIONAL_INFO"),
                         QStringLiteral("SELECT ") + logColumns + QStringLiteral("JOB_CLASS, OPERATION, STATUS, OWNER, NULL, NULL, "
                                                                                 "ADDITIONAL_INFO FROM emu_scheduler_log"),
                         "OWNER");
    views += inEveryForm("SCHEDULER_JOB_RUN_DETAILS",
                         columnsOf("LOG_ID LOG_DATE OWNER JOB_NAME JOB_SUBNAME STATUS ERROR# REQ_START_DATE ACTUAL_START_DATE "
                                   "RUN_DURATION INSTANCE_ID SESSION_ID SLAVE_PID CPU_USED ADDITIONAL_INFO"),
                         QStringLiteral("SELECT ") + logColumns + QStringLiteral("STATUS, 0, LOG_DATE, LOG_DATE, RUN_DURATION, 1, NULL, "
                                                                                 "NULL, RUN_DURATION, ADDITIONAL_INFO FROM emu_scheduler_log "
                                                                                 "WHERE OPERATION = 'RUN'"),
                         "OWNER");
    views += inEveryForm("SCHEDULER_WINDOW_DETAILS",
                         columnsOf("LOG_ID LOG_DATE OWNER WINDOW_NAME REQ_START_DATE ACTUAL_START_DATE WINDOW_DURATION "
                                   "ACTUAL_DURATION INSTANCE_ID ADDITIONAL_INFO"),
                         QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"));
    views += inEveryForm("SCHEDULER_NOTIFICATIONS",
                         columnsOf("OWNER JOB_NAME JOB_SUBNAME RECIPIENT SENDER SUBJECT BODY FILTER_CONDITION EVENT EVENT_FLAG"),
                         QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"), "OWNER");
    views.append(QStringLiteral(
        "CREATE TEMP VIEW \"SYS.DBA_RSRC_CONSUMER_GROUPS\" AS SELECT CONSUMER_GROUP, 'ROUND-ROBIN' AS CPU_METHOD, "
        "'ROUND-ROBIN' AS MGMT_METHOD, 'NO' AS INTERNAL_USE, COMMENTS, CATEGORY, 'ACTIVE' AS STATUS, 'YES' AS MANDATORY FROM ("
        "SELECT 'DEFAULT_CONSUMER_GROUP' AS CONSUMER_GROUP, 'consumer group for users not assigned to any consumer group' AS COMMENTS, "
        "'OTHER' AS CATEGORY UNION ALL SELECT 'SYS_GROUP', 'Group of system sessions', 'ADMINISTRATIVE' "
        "UNION ALL SELECT 'OTHER_GROUPS', 'consumer group for users not included in any consumer group in the active top-plan', 'OTHER' "
        "UNION ALL SELECT 'BATCH_GROUP', 'Consumer group for batch operations', 'BATCH' "
        "UNION ALL SELECT 'INTERACTIVE_GROUP', 'Consumer group for interactive, OLTP operations', 'INTERACTIVE' "
        "UNION ALL SELECT 'LOW_GROUP', 'Group of low priority sessions', 'OTHER')"));
    return views;
}

QStringList jobAndQueueViews()
{
    QStringList views;
    views += inEveryForm("JOBS",
                         columnsOf("JOB LOG_USER PRIV_USER SCHEMA_USER LAST_DATE LAST_SEC THIS_DATE THIS_SEC NEXT_DATE NEXT_SEC "
                                   "TOTAL_TIME BROKEN INTERVAL FAILURES WHAT NLS_ENV MISC_ENV INSTANCE"),
                         QStringLiteral("SELECT JOB, LOG_USER, PRIV_USER, SCHEMA_USER, LAST_DATE, SUBSTR(LAST_DATE, 12, 8), THIS_DATE, "
                                        "SUBSTR(THIS_DATE, 12, 8), NEXT_DATE, SUBSTR(NEXT_DATE, 12, 8), TOTAL_TIME, BROKEN, INTERVAL, "
                                        "FAILURES, WHAT, NLS_ENV, NULL, INSTANCE FROM emu_jobs"));
    views.append(QStringLiteral("CREATE TEMP VIEW \"SYS.USER_JOBS\" AS SELECT * FROM \"SYS.ALL_JOBS\" WHERE SCHEMA_USER = ORA_USER()"));
    views += inEveryForm("QUEUE_TABLES",
                         columnsOf("OWNER QUEUE_TABLE TYPE OBJECT_TYPE SORT_ORDER RECIPIENTS MESSAGE_GROUPING COMPATIBLE "
                                   "PRIMARY_INSTANCE SECONDARY_INSTANCE OWNER_INSTANCE USER_COMMENT SECURE"),
                         QStringLiteral("SELECT OWNER, QUEUE_TABLE, CASE WHEN OBJECT_TYPE LIKE '%.%' THEN 'OBJECT' ELSE OBJECT_TYPE END, "
                                        "OBJECT_TYPE, SORT_ORDER, RECIPIENTS, MESSAGE_GROUPING, COMPATIBLE, PRIMARY_INSTANCE, "
                                        "SECONDARY_INSTANCE, 1, USER_COMMENT, SECURE FROM emu_queue_tables"),
                         "OWNER");
    views += inEveryForm("QUEUES",
                         columnsOf("OWNER NAME QUEUE_TABLE QID QUEUE_TYPE MAX_RETRIES RETRY_DELAY ENQUEUE_ENABLED DEQUEUE_ENABLED "
                                   "RETENTION USER_COMMENT NETWORK_NAME SHARDED"),
                         QStringLiteral("SELECT Q.OWNER, Q.NAME, Q.QUEUE_TABLE, O.OBJECT_ID, Q.QUEUE_TYPE, Q.MAX_RETRIES, Q.RETRY_DELAY, "
                                        "Q.ENQUEUE_ENABLED, Q.DEQUEUE_ENABLED, Q.RETENTION, Q.USER_COMMENT, NULL, 'FALSE' "
                                        "FROM emu_queues Q LEFT JOIN emu_objects O ON O.OWNER = Q.OWNER AND O.OBJECT_NAME = Q.NAME "
                                        "AND O.OBJECT_TYPE = 'QUEUE'"),
                         "OWNER");
    return views;
}

QStringList materializedViewViews()
{
    QStringList views;
    views += inEveryForm("MVIEWS",
                         columnsOf("OWNER MVIEW_NAME CONTAINER_NAME QUERY QUERY_LEN UPDATABLE UPDATE_LOG MASTER_ROLLBACK_SEG "
                                   "MASTER_LINK REWRITE_ENABLED REWRITE_CAPABILITY REFRESH_MODE REFRESH_METHOD BUILD_MODE "
                                   "FAST_REFRESHABLE LAST_REFRESH_TYPE LAST_REFRESH_DATE STALENESS COMPILE_STATE USE_NO_INDEX"),
                         QStringLiteral("SELECT OWNER, MVIEW_NAME, MVIEW_NAME, QUERY, LENGTH(QUERY), UPDATABLE, NULL, NULL, NULL, "
                                        "REWRITE_ENABLED, 'GENERAL', REFRESH_MODE, REFRESH_METHOD, BUILD_MODE, 'NO', "
                                        "COALESCE(LAST_REFRESH_TYPE, 'NA'), LAST_REFRESH_DATE, "
                                        "CASE WHEN LAST_REFRESH_DATE IS NULL THEN 'UNUSABLE' ELSE 'FRESH' END, 'VALID', USE_NO_INDEX "
                                        "FROM emu_mviews"),
                         "OWNER");
    views += inEveryForm("SNAPSHOTS",
                         columnsOf("OWNER NAME TABLE_NAME MASTER_VIEW MASTER_OWNER MASTER MASTER_LINK CAN_USE_LOG UPDATABLE "
                                   "REFRESH_METHOD LAST_REFRESH ERROR FR_ERROR TYPE NEXT START_WITH REFRESH_GROUP UPDATE_TRIG "
                                   "UPDATE_LOG QUERY MASTER_ROLLBACK_SEG STATUS REFRESH_MODE PREBUILT"),
                         QStringLiteral("SELECT OWNER, MVIEW_NAME, MVIEW_NAME, NULL, NULL, NULL, NULL, 'YES', "
                                        "CASE UPDATABLE WHEN 'Y' THEN 'YES' ELSE 'NO' END, REFRESH_WITH, "
                                        "LAST_REFRESH_DATE, 0, 0, REFRESH_METHOD, NEXT, START_WITH, "
                                        "CASE WHEN NEXT IS NOT NULL THEN ROWID END, NULL, NULL, QUERY, NULL, 'VALID', REFRESH_MODE, "
                                        "CASE BUILD_MODE WHEN 'PREBUILT' THEN 'YES' ELSE 'NO' END FROM emu_mviews"),
                         "OWNER");
    views += inEveryForm("REFRESH",
                         columnsOf("ROWNER RNAME REFGROUP IMPLICIT_DESTROY PUSH_DEFERRED_RPC REFRESH_AFTER_ERRORS ROLLBACK_SEG "
                                   "JOB NEXT_DATE INTERVAL BROKEN PURGE_OPTION PARALLELISM HEAP_SIZE"),
                         QStringLiteral("SELECT OWNER, MVIEW_NAME, ROWID, 'Y', 'N', 'N', NULL, NULL, START_WITH, NEXT, 'N', NULL, NULL, "
                                        "NULL FROM emu_mviews WHERE NEXT IS NOT NULL"),
                         "ROWNER");
    views += inEveryForm("MVIEW_COMMENTS", columnsOf("OWNER MVIEW_NAME COMMENTS"),
                         QStringLiteral("SELECT M.OWNER, M.MVIEW_NAME, C.COMMENTS FROM emu_mviews M LEFT JOIN emu_tab_comments C "
                                        "ON C.OWNER = M.OWNER AND C.TABLE_NAME = M.MVIEW_NAME"),
                         "OWNER");
    views += inEveryForm("MVIEW_LOGS",
                         columnsOf("LOG_OWNER MASTER LOG_TABLE LOG_TRIGGER ROWIDS PRIMARY_KEY OBJECT_ID FILTER_COLUMNS SEQUENCE "
                                   "INCLUDE_NEW_VALUES"),
                         QStringLiteral("SELECT LOG_OWNER, MASTER, LOG_TABLE, NULL, ROWIDS, PRIMARY_KEY, OBJECT_ID, "
                                        "CASE WHEN FILTER_COLUMNS IS NULL THEN 'NO' ELSE 'YES' END, SEQUENCE, INCLUDE_NEW_VALUES "
                                        "FROM emu_mview_logs"),
                         "LOG_OWNER");
    views += inEveryForm("MVIEW_LOG_FILTER_COLS", columnsOf("OWNER NAME COLUMN_NAME"),
                         QStringLiteral("SELECT L.LOG_OWNER, L.MASTER, TRIM(J.value) FROM emu_mview_logs L, "
                                        "json_each('[\"' || REPLACE(L.FILTER_COLUMNS, ',', '\",\"') || '\"]') J "
                                        "WHERE L.FILTER_COLUMNS IS NOT NULL"),
                         "OWNER");
    return views;
}

// Directories belong to SYS, as do the access drivers.
QStringList externalTableViews()
{
    return inEveryForm("EXTERNAL_TABLES",
                       columnsOf("OWNER TABLE_NAME TYPE_OWNER TYPE_NAME DEFAULT_DIRECTORY_OWNER DEFAULT_DIRECTORY_NAME REJECT_LIMIT "
                                 "ACCESS_TYPE ACCESS_PARAMETERS PROPERTY"),
                       QStringLiteral("SELECT OWNER, TABLE_NAME, 'SYS', TYPE_NAME, 'SYS', DEFAULT_DIRECTORY_NAME, REJECT_LIMIT, ACCESS_TYPE, "
                                      "ACCESS_PARAMETERS, PROPERTY FROM emu_external_tables"),
                       "OWNER")
         + inEveryForm("EXTERNAL_LOCATIONS", columnsOf("OWNER TABLE_NAME LOCATION DIRECTORY_OWNER DIRECTORY_NAME"),
                       QStringLiteral("SELECT OWNER, TABLE_NAME, LOCATION, 'SYS', DIRECTORY_NAME FROM emu_external_locations "
                                      "ORDER BY OWNER, TABLE_NAME, POSITION"),
                       "OWNER");
}

QStringList partitionViews()
{
    QStringList views;
    const QString partitionCount = QStringLiteral("(SELECT COUNT(*) FROM emu_partitions P WHERE P.TABLE_OWNER = T.OWNER "
                                                  "AND P.TABLE_NAME = T.TABLE_NAME AND P.SUBPARTITION_NAME = '')");
    const QString keyCount = QStringLiteral("(SELECT COUNT(*) FROM emu_part_key_columns K WHERE K.OWNER = T.OWNER AND K.NAME = T.TABLE_NAME "
                                            "AND K.KIND = '%1')");
    views += inEveryForm("PART_TABLES",
                         columnsOf("OWNER TABLE_NAME PARTITIONING_TYPE SUBPARTITIONING_TYPE PARTITION_COUNT DEF_SUBPARTITION_COUNT "
                                   "PARTITIONING_KEY_COUNT SUBPARTITIONING_KEY_COUNT STATUS DEF_TABLESPACE_NAME DEF_PCT_FREE "
                                   "DEF_PCT_USED DEF_INI_TRANS DEF_MAX_TRANS DEF_INITIAL_EXTENT DEF_NEXT_EXTENT DEF_MIN_EXTENTS "
                                   "DEF_MAX_EXTENTS DEF_PCT_INCREASE DEF_FREELISTS DEF_FREELIST_GROUPS DEF_LOGGING DEF_COMPRESSION "
                                   "DEF_BUFFER_POOL REF_PTN_CONSTRAINT_NAME INTERVAL"),
                         QStringLiteral("SELECT OWNER, TABLE_NAME, PARTITIONING_TYPE, SUBPARTITIONING_TYPE, %1, "
                                        "COALESCE(DEF_SUBPARTITION_COUNT, 0), %2, %3, 'VALID', 'USERS', 10, NULL, 1, 255, 'DEFAULT', "
                                        "'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', NULL, NULL, 'NONE', 'NONE', 'DEFAULT', NULL, INTERVAL "
                                        "FROM emu_part_tables T")
                             .arg(partitionCount, keyCount.arg(QLatin1StringView("PARTITION")),
                                  keyCount.arg(QLatin1StringView("SUBPARTITION"))),
                         "OWNER");
    // LOCAL indexes and the index of a partitioned index-organized table are partitioned as their table.
    const QString locality = QStringLiteral("(SELECT X.VALUE FROM emu_index_attributes X WHERE X.OWNER = I.OWNER "
                                            "AND X.INDEX_NAME = I.INDEX_NAME AND X.ATTRIBUTE = 'LOCALITY')");
    const QString iotTop = QStringLiteral("EXISTS (SELECT 1 FROM emu_table_attributes A WHERE A.OWNER = I.TABLE_OWNER "
                                          "AND A.TABLE_NAME = I.TABLE_NAME AND A.ATTRIBUTE = 'IOT_TYPE' AND A.VALUE = 'IOT') "
                                          "AND EXISTS (SELECT 1 FROM emu_constraints C WHERE C.OWNER = I.TABLE_OWNER "
                                          "AND C.TABLE_NAME = I.TABLE_NAME AND C.CONSTRAINT_TYPE = 'P' AND C.INDEX_NAME = I.INDEX_NAME)");
    const QString prefixed = QStringLiteral("EXISTS (SELECT 1 FROM emu_ind_columns IC JOIN emu_part_key_columns K ON K.OWNER = T.OWNER "
                                            "AND K.NAME = T.TABLE_NAME AND K.KIND = 'PARTITION' AND K.COLUMN_POSITION = 1 "
                                            "WHERE IC.INDEX_OWNER = I.OWNER AND IC.INDEX_NAME = I.INDEX_NAME AND IC.COLUMN_POSITION = 1 "
                                            "AND IC.COLUMN_NAME = K.COLUMN_NAME)");
    views += inEveryForm("PART_INDEXES",
                         columnsOf("OWNER INDEX_NAME TABLE_NAME PARTITIONING_TYPE SUBPARTITIONING_TYPE PARTITION_COUNT "
                                   "DEF_SUBPARTITION_COUNT PARTITIONING_KEY_COUNT SUBPARTITIONING_KEY_COUNT LOCALITY ALIGNMENT "
                                   "DEF_TABLESPACE_NAME DEF_PCT_FREE DEF_INI_TRANS DEF_MAX_TRANS DEF_INITIAL_EXTENT DEF_NEXT_EXTENT "
                                   "DEF_MIN_EXTENTS DEF_MAX_EXTENTS DEF_PCT_INCREASE DEF_LOGGING DEF_BUFFER_POOL INTERVAL"),
                         QStringLiteral("SELECT I.OWNER, I.INDEX_NAME, I.TABLE_NAME, T.PARTITIONING_TYPE, T.SUBPARTITIONING_TYPE, %1, "
                                        "COALESCE(T.DEF_SUBPARTITION_COUNT, 0), %2, %3, 'LOCAL', CASE WHEN %4 THEN 'PREFIXED' "
                                        "ELSE 'NON_PREFIXED' END, 'USERS', 10, 2, 255, 'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', "
                                        "'DEFAULT', 'NONE', 'DEFAULT', T.INTERVAL FROM emu_indexes I JOIN emu_part_tables T "
                                        "ON T.OWNER = I.TABLE_OWNER AND T.TABLE_NAME = I.TABLE_NAME WHERE %5 = 'LOCAL' OR (%6)")
                             .arg(partitionCount, keyCount.arg(QLatin1StringView("PARTITION")),
                                  keyCount.arg(QLatin1StringView("SUBPARTITION")), prefixed, locality, iotTop),
                         "OWNER");
    views += inEveryForm("TAB_PARTITIONS",
                         columnsOf("TABLE_OWNER TABLE_NAME COMPOSITE PARTITION_NAME SUBPARTITION_COUNT HIGH_VALUE HIGH_VALUE_LENGTH "
                                   "PARTITION_POSITION TABLESPACE_NAME PCT_FREE PCT_USED INI_TRANS MAX_TRANS INITIAL_EXTENT "
                                   "NEXT_EXTENT MIN_EXTENT MAX_EXTENT PCT_INCREASE LOGGING COMPRESSION COMPRESS_FOR NUM_ROWS "
                                   "LAST_ANALYZED BUFFER_POOL INTERVAL"),
                         QStringLiteral("SELECT P.TABLE_OWNER, P.TABLE_NAME, CASE WHEN T.SUBPARTITIONING_TYPE = 'NONE' THEN 'NO' "
                                        "ELSE 'YES' END, P.PARTITION_NAME, (SELECT COUNT(*) FROM emu_partitions S "
                                        "WHERE S.TABLE_OWNER = P.TABLE_OWNER AND S.TABLE_NAME = P.TABLE_NAME "
                                        "AND S.PARTITION_NAME = P.PARTITION_NAME AND S.SUBPARTITION_NAME <> ''), P.HIGH_VALUE, "
                                        "LENGTH(P.HIGH_VALUE), P.POSITION, COALESCE(P.TABLESPACE_NAME, 'USERS'), 10, NULL, 1, 255, "
                                        "65536, 1048576, 1, 2147483645, NULL, 'YES', 'DISABLED', NULL, NULL, NULL, 'DEFAULT', "
                                        "CASE WHEN T.INTERVAL IS NULL THEN 'NO' ELSE 'YES' END "
                                        "FROM emu_partitions P JOIN emu_part_tables T ON T.OWNER = P.TABLE_OWNER "
                                        "AND T.TABLE_NAME = P.TABLE_NAME WHERE P.SUBPARTITION_NAME = ''"),
                         "TABLE_OWNER");
    views += inEveryForm("TAB_SUBPARTITIONS",
                         columnsOf("TABLE_OWNER TABLE_NAME PARTITION_NAME SUBPARTITION_NAME HIGH_VALUE HIGH_VALUE_LENGTH "
                                   "SUBPARTITION_POSITION TABLESPACE_NAME LOGGING COMPRESSION NUM_ROWS LAST_ANALYZED"),
                         QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME, PARTITION_NAME, SUBPARTITION_NAME, HIGH_VALUE, "
                                        "LENGTH(HIGH_VALUE), POSITION, COALESCE(TABLESPACE_NAME, 'USERS'), 'YES', 'DISABLED', NULL, "
                                        "NULL FROM emu_partitions WHERE SUBPARTITION_NAME <> ''"),
                         "TABLE_OWNER");
    for (const char *kind : {"PART", "SUBPART"}) {
        views += inEveryForm(QByteArray(kind).append("_KEY_COLUMNS").constData(),
                             columnsOf("OWNER NAME OBJECT_TYPE COLUMN_NAME COLUMN_POSITION"),
                             QStringLiteral("SELECT OWNER, NAME, 'TABLE', COLUMN_NAME, COLUMN_POSITION FROM emu_part_key_columns "
                                            "WHERE KIND = '%1ITION'")
                                 .arg(QLatin1StringView(kind)),
                             "OWNER");
    }
    return views;
}

// The scheduler objects a fresh database has: the maintenance windows and their group, the default
// job class.
QStringList schedulerDefaults()
{
    QStringList statements;
    const char *days[][2] = {{"MONDAY", "MON"}, {"TUESDAY", "TUE"}, {"WEDNESDAY", "WED"}, {"THURSDAY", "THU"}, {"FRIDAY", "FRI"}};
    const auto object = [&](const QString &name, const char *type) {
        statements.append(QStringLiteral("INSERT OR IGNORE INTO emu_objects (OWNER, OBJECT_NAME, OBJECT_TYPE, CREATED, LAST_DDL_TIME) "
                                         "VALUES ('SYS', '%1', '%2', DATETIME('now'), DATETIME('now'))")
                              .arg(name, QLatin1StringView(type)));
    };
    const auto attribute = [&](const QString &name, const QString &part, const char *attributeName, const QString &value) {
        statements.append(QStringLiteral("INSERT OR IGNORE INTO emu_scheduler_attributes (OWNER, OBJECT_NAME, PART_TYPE, PART_NAME, "
                                         "ATTRIBUTE, VALUE) VALUES ('SYS', '%1', '%2', '%3', '%4', '%5')")
                              .arg(name, part.isEmpty() ? QString() : QStringLiteral("MEMBER"), part,
                                   QLatin1StringView(attributeName), value));
    };
    object(QStringLiteral("MAINTENANCE_WINDOW_GROUP"), "SCHEDULER GROUP");
    attribute(QStringLiteral("MAINTENANCE_WINDOW_GROUP"), {}, "GROUP_TYPE", QStringLiteral("WINDOW"));
    attribute(QStringLiteral("MAINTENANCE_WINDOW_GROUP"), {}, "COMMENTS", QStringLiteral("Window group for Automated Maintenance"));
    for (const auto &[day, abbreviation] : days) {
        const QString window = QLatin1StringView(day) + QStringLiteral("_WINDOW");
        object(window, "WINDOW");
        attribute(window, {}, "REPEAT_INTERVAL", QStringLiteral("freq=daily;byday=%1;byhour=22;byminute=0; bysecond=0")
                                                     .arg(QLatin1StringView(abbreviation)));
        attribute(window, {}, "DURATION", QStringLiteral("+000 04:00:00"));
        attribute(window, {}, "RESOURCE_PLAN", QStringLiteral("DEFAULT_MAINTENANCE_PLAN"));
        attribute(window, {}, "COMMENTS", QStringLiteral("%1 window for maintenance tasks").arg(QString::fromLatin1(day).toLower()));
        attribute(QStringLiteral("MAINTENANCE_WINDOW_GROUP"), window, "MEMBER_NAME", window);
    }
    object(QStringLiteral("DEFAULT_JOB_CLASS"), "JOB CLASS");
    attribute(QStringLiteral("DEFAULT_JOB_CLASS"), {}, "COMMENTS", QStringLiteral("This is the default job class."));
    return statements;
}

} // namespace

namespace ObjectKindCatalog {

QStringList tableStatements()
{
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_mviews (OWNER VARCHAR2(128), MVIEW_NAME VARCHAR2(128), QUERY LONG, "
                       "BUILD_MODE VARCHAR2(9), REFRESH_METHOD VARCHAR2(8), REFRESH_MODE VARCHAR2(6), REFRESH_WITH VARCHAR2(11), "
                       "START_WITH DATE, NEXT VARCHAR2(4000), TRUSTED VARCHAR2(1), UPDATABLE VARCHAR2(1), REWRITE_ENABLED VARCHAR2(1), "
                       "USE_NO_INDEX VARCHAR2(1), PHYSICAL VARCHAR2(4000), LAST_REFRESH_DATE DATE, LAST_REFRESH_TYPE VARCHAR2(8), "
                       "PRIMARY KEY (OWNER, MVIEW_NAME))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_mview_logs (LOG_OWNER VARCHAR2(128), MASTER VARCHAR2(128), LOG_TABLE VARCHAR2(128), "
                       "ROWIDS VARCHAR2(3), PRIMARY_KEY VARCHAR2(3), OBJECT_ID VARCHAR2(3), SEQUENCE VARCHAR2(3), "
                       "COMMIT_SCN VARCHAR2(3), FILTER_COLUMNS VARCHAR2(4000), INCLUDE_NEW_VALUES VARCHAR2(3), "
                       "PHYSICAL VARCHAR2(4000), PRIMARY KEY (LOG_OWNER, MASTER))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_part_tables (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "PARTITIONING_TYPE VARCHAR2(9), SUBPARTITIONING_TYPE VARCHAR2(9), DEF_SUBPARTITION_COUNT NUMBER, "
                       "INTERVAL VARCHAR2(1000), PRIMARY KEY (OWNER, TABLE_NAME))"),
        // A partition's row has an empty subpartition name; its subpartitions' rows name it.
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_partitions (TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "PARTITION_NAME VARCHAR2(128), SUBPARTITION_NAME VARCHAR2(128) DEFAULT '', POSITION NUMBER, HIGH_VALUE LONG, "
                       "TABLESPACE_NAME VARCHAR2(30), PRIMARY KEY (TABLE_OWNER, TABLE_NAME, PARTITION_NAME, SUBPARTITION_NAME))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_part_key_columns (OWNER VARCHAR2(128), NAME VARCHAR2(128), KIND VARCHAR2(12), "
                       "COLUMN_NAME VARCHAR2(128), COLUMN_POSITION NUMBER, PRIMARY KEY (OWNER, NAME, KIND, COLUMN_POSITION))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_jobs (JOB INTEGER PRIMARY KEY, LOG_USER VARCHAR2(128), PRIV_USER VARCHAR2(128), "
                       "SCHEMA_USER VARCHAR2(128), LAST_DATE DATE, THIS_DATE DATE, NEXT_DATE DATE, TOTAL_TIME NUMBER DEFAULT 0, "
                       "BROKEN VARCHAR2(1) DEFAULT 'N', INTERVAL VARCHAR2(200), FAILURES NUMBER, WHAT VARCHAR2(4000), "
                       "NLS_ENV VARCHAR2(4000), INSTANCE NUMBER DEFAULT 0)"),
        // Scheduler objects are emu_objects rows; their attributes (and their parts' attributes) by name.
        schedulerAttributesTableStatement(QStringLiteral("emu_scheduler_attributes")),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_scheduler_log (LOG_ID INTEGER PRIMARY KEY, LOG_DATE DATE, OWNER VARCHAR2(128), "
                       "JOB_NAME VARCHAR2(128), JOB_CLASS VARCHAR2(128), OPERATION VARCHAR2(30), STATUS VARCHAR2(30), "
                       "RUN_DURATION VARCHAR2(30), ADDITIONAL_INFO VARCHAR2(4000))"),
        schedulerLogIndexStatement(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_queue_tables (OWNER VARCHAR2(128), QUEUE_TABLE VARCHAR2(128), "
                       "OBJECT_TYPE VARCHAR2(261), SORT_ORDER VARCHAR2(22), RECIPIENTS VARCHAR2(8), MESSAGE_GROUPING VARCHAR2(13), "
                       "COMPATIBLE VARCHAR2(6), PRIMARY_INSTANCE NUMBER, SECONDARY_INSTANCE NUMBER, USER_COMMENT VARCHAR2(2000), "
                       "SECURE VARCHAR2(3), PRIMARY KEY (OWNER, QUEUE_TABLE))"),
        // What CREATE and ALTER TABLE said of a table's attributes, by the ALL_TABLES column they show in.
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_table_attributes (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "ATTRIBUTE VARCHAR2(30), VALUE VARCHAR2(128), PRIMARY KEY (OWNER, TABLE_NAME, ATTRIBUTE))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_queues (OWNER VARCHAR2(128), NAME VARCHAR2(128), QUEUE_TABLE VARCHAR2(128), "
                       "QUEUE_TYPE VARCHAR2(20), MAX_RETRIES NUMBER, RETRY_DELAY NUMBER, ENQUEUE_ENABLED VARCHAR2(7), "
                       "DEQUEUE_ENABLED VARCHAR2(7), RETENTION VARCHAR2(40), USER_COMMENT VARCHAR2(2000), PRIMARY KEY (OWNER, NAME))"),
    };
    return statements + schedulerDefaults();
}

QString schedulerAttributesTableStatement(const QString &name)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (OWNER VARCHAR2(128) NOT NULL, OBJECT_NAME VARCHAR2(128) NOT NULL, "
                          "PART_TYPE VARCHAR2(8) NOT NULL DEFAULT '', PART_NAME VARCHAR2(128) NOT NULL DEFAULT '', "
                          "ATTRIBUTE VARCHAR2(30) NOT NULL, VALUE VARCHAR2(4000), DATE_VALUE DATE, "
                          "PRIMARY KEY (OWNER, OBJECT_NAME, PART_TYPE, PART_NAME, ATTRIBUTE))")
        .arg(name);
}

QString schedulerLogIndexStatement()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS emu_scheduler_log_job ON emu_scheduler_log (OWNER, JOB_NAME, LOG_DATE)");
}

QStringList storageDetailTableStatements()
{
    return {
        // The deferrable constraints, rebuilt with the other constraints from the tables' SQLite text.
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_deferrable_constraints (OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), "
                       "DEFERRED VARCHAR2(9))"),
        // What CREATE and ALTER INDEX said of an index beyond its columns ("EXPRESSION n" for the n-th key).
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_index_attributes (OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), "
                       "ATTRIBUTE VARCHAR2(30), VALUE VARCHAR2(4000), PRIMARY KEY (OWNER, INDEX_NAME, ATTRIBUTE))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_external_tables (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "TYPE_NAME VARCHAR2(128), DEFAULT_DIRECTORY_NAME VARCHAR2(128), REJECT_LIMIT VARCHAR2(40), "
                       "ACCESS_TYPE VARCHAR2(7), ACCESS_PARAMETERS VARCHAR2(4000), PROPERTY VARCHAR2(10), "
                       "PRIMARY KEY (OWNER, TABLE_NAME))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS emu_external_locations (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
                       "POSITION NUMBER, LOCATION VARCHAR2(4000), DIRECTORY_NAME VARCHAR2(128), "
                       "PRIMARY KEY (OWNER, TABLE_NAME, POSITION))"),
    };
}

QStringList viewStatements()
{
    return schedulerViews() + jobAndQueueViews() + materializedViewViews() + partitionViews() + externalTableViews();
}

QStringList publicNames()
{
    QStringList names;
    for (const QString &statement : viewStatements())
        names.append(statement.section(u'"', 1, 1).section(u'.', 1));
    return names;
}

} // namespace ObjectKindCatalog
