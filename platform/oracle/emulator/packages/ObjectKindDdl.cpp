#include "platform/oracle/emulator/packages/ObjectKindDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/ddl/ExternalTables.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QMap>

namespace {

QString sqlTextLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1StringView("''")) + u'\'';
}

QString dateLiteral(const QVariant &stored)
{
    return QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(stored.toString());
}

QString containerColumns(sqlite3 *db, const QualifiedName &table)
{
    QStringList names;
    SqliteStatement column(db, QStringLiteral("SELECT COLUMN_NAME FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY COLUMN_ID"));
    column.bind(1, table.owner).bind(2, table.name);
    while (column.next())
        names.append(quotedIdentifier(column.value(0).toString()));
    return names.join(QLatin1StringView(", "));
}

struct StoredAttribute
{
    QString part;
    QString name;
    QVariant value; // text, or a stored date
    bool isDate = false;
};

QList<StoredAttribute> attributesOf(sqlite3 *db, const QualifiedName &object, const QString &partType)
{
    QList<StoredAttribute> attributes;
    SqliteStatement row(db, QStringLiteral("SELECT PART_NAME, ATTRIBUTE, VALUE, DATE_VALUE FROM emu_scheduler_attributes WHERE OWNER = ? "
                                           "AND OBJECT_NAME = ? AND PART_TYPE = COALESCE(?, '') ORDER BY PART_NAME, ATTRIBUTE"));
    row.bind(1, object.owner).bind(2, object.name).bind(3, partType);
    while (row.next()) {
        const bool isDate = !row.value(3).isNull();
        attributes.append({row.value(0).toString(), row.value(1).toString(), isDate ? row.value(3) : row.value(2), isDate});
    }
    return attributes;
}

QString valueText(const StoredAttribute &attribute)
{
    if (attribute.isDate)
        return dateLiteral(attribute.value);
    const QString text = attribute.value.toString();
    if (text == u"TRUE" || text == u"FALSE")
        return text;
    return sqlTextLiteral(text);
}

QString attributeValue(const QList<StoredAttribute> &attributes, const QString &name, const QString &part = {})
{
    for (const StoredAttribute &attribute : attributes)
        if (attribute.name == name && attribute.part == part)
            return attribute.value.toString();
    return {};
}

} // namespace

ObjectKindDdl::ObjectKindDdl(sqlite3 *db, std::function<QString(const QualifiedName &)> qualifiedName, QString terminator, QString plsqlEnd)
    : m_db(db)
    , m_name(std::move(qualifiedName))
    , m_terminator(std::move(terminator))
    , m_plsqlEnd(std::move(plsqlEnd))
{
}

// A name as the supplied packages take it, quoted so that its case is kept.
QString ObjectKindDdl::packageName(const QualifiedName &object) const
{
    return sqlTextLiteral(m_name(object));
}

void ObjectKindDdl::refuse(const QString &type, const QualifiedName &object) const
{
    throw OracleError::fromCode(31603, QStringLiteral("object \"%1\" of type %2 not found in schema \"%3\"").arg(object.name, type, object.owner));
}

std::optional<QString> ObjectKindDdl::objectDdl(const QString &type, const QualifiedName &object) const
{
    const QString kind = type.toUpper().replace(u' ', u'_');
    const auto found = [&](const char *sql) {
        return selectSqliteValue(m_db, QString::fromLatin1(sql), {object.owner, object.name}).isValid();
    };
    if (kind == u"MATERIALIZED_VIEW") {
        if (!found("SELECT 1 FROM emu_mviews WHERE OWNER = ? AND MVIEW_NAME = ?"))
            refuse(kind, object);
        return materializedView(object);
    }
    if (kind == u"MATERIALIZED_VIEW_LOG") {
        // Named by its log table or by its master table.
        const QVariant master = selectSqliteValue(m_db, QStringLiteral("SELECT MASTER FROM emu_mview_logs WHERE LOG_OWNER = ? "
                                                                       "AND ? IN (LOG_TABLE, MASTER)"),
                                                  {object.owner, object.name});
        if (!master.isValid())
            refuse(kind, object);
        return viewLog({object.owner, master.toString()});
    }
    if (kind == u"PROCOBJ") {
        if (!found("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE IN ('JOB', 'PROGRAM', 'SCHEDULE', "
                   "'CHAIN', 'WINDOW', 'SCHEDULER GROUP', 'JOB CLASS')"))
            refuse(kind, object);
        return schedulerObject(object);
    }
    if (kind == u"JOB") {
        if (!selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_jobs WHERE SCHEMA_USER = ? AND JOB = ?"), {object.owner, object.name.toLongLong()})
                 .isValid())
            refuse(kind, object);
        return dbmsJob(object);
    }
    if (kind == u"AQ_QUEUE_TABLE") {
        if (!found("SELECT 1 FROM emu_queue_tables WHERE OWNER = ? AND QUEUE_TABLE = ?"))
            refuse(kind, object);
        return queueTable(object);
    }
    if (kind == u"AQ_QUEUE") {
        if (!found("SELECT 1 FROM emu_queues WHERE OWNER = ? AND NAME = ?"))
            refuse(kind, object);
        return queue(object);
    }
    return std::nullopt;
}

QString ObjectKindDdl::materializedView(const QualifiedName &view) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT QUERY, BUILD_MODE, REFRESH_METHOD, REFRESH_MODE, REFRESH_WITH, START_WITH, NEXT, TRUSTED, "
                                             "UPDATABLE, REWRITE_ENABLED, USE_NO_INDEX, PHYSICAL FROM emu_mviews WHERE OWNER = ? "
                                             "AND MVIEW_NAME = ?"));
    row.bind(1, view.owner).bind(2, view.name);
    row.next();
    QStringList lines{QStringLiteral("\n  CREATE MATERIALIZED VIEW %1 (%2)").arg(m_name(view), containerColumns(m_db, view))};
    if (!row.value(11).isNull())
        lines.append(QStringLiteral("  ") + row.value(11).toString());
    const QString build = row.value(1).toString();
    lines.append(build == u"PREBUILT" ? QStringLiteral("  ON PREBUILT TABLE") : QStringLiteral("  BUILD ") + build);
    if (row.value(10).toString() == u"Y")
        lines.append(QStringLiteral("  USING NO INDEX"));
    if (row.value(2).toString() == u"NEVER") {
        lines.append(QStringLiteral("  NEVER REFRESH"));
    } else {
        QString refresh = QStringLiteral("  REFRESH %1 ON %2").arg(row.value(2).toString(), row.value(3).toString());
        if (!row.value(5).isNull())
            refresh += QStringLiteral(" START WITH ") + dateLiteral(row.value(5));
        if (!row.value(6).isNull())
            refresh += QStringLiteral(" NEXT ") + row.value(6).toString();
        refresh += QStringLiteral(" WITH ") + row.value(4).toString();
        if (row.value(7).toString() == u"Y")
            refresh += QStringLiteral(" USING TRUSTED CONSTRAINTS");
        lines.append(refresh);
    }
    if (row.value(8).toString() == u"Y")
        lines.append(QStringLiteral("  FOR UPDATE"));
    lines.append(row.value(9).toString() == u"Y" ? QStringLiteral("  ENABLE QUERY REWRITE") : QStringLiteral("  DISABLE QUERY REWRITE"));
    lines.append(QStringLiteral("  AS ") + row.value(0).toString());
    return lines.join(u'\n') + m_terminator;
}

QString ObjectKindDdl::viewLog(const QualifiedName &master) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT PRIMARY_KEY, ROWIDS, OBJECT_ID, SEQUENCE, COMMIT_SCN, FILTER_COLUMNS, INCLUDE_NEW_VALUES, "
                                             "PHYSICAL FROM emu_mview_logs WHERE LOG_OWNER = ? AND MASTER = ?"));
    row.bind(1, master.owner).bind(2, master.name);
    row.next();
    QStringList items;
    const char *words[] = {"PRIMARY KEY", "ROWID", "OBJECT ID", "SEQUENCE", "COMMIT SCN"};
    for (int i = 0; i < 5; ++i)
        if (row.value(i).toString() == u"YES")
            items.append(QString::fromLatin1(words[i]));
    QString ddl = QStringLiteral("\n  CREATE MATERIALIZED VIEW LOG ON %1").arg(m_name(master));
    if (!row.value(7).isNull())
        ddl += u' ' + row.value(7).toString();
    QString with = items.join(QLatin1StringView(", "));
    if (!row.value(5).isNull()) {
        QStringList columns;
        for (const QString &column : row.value(5).toString().split(u','))
            columns.append(quotedIdentifier(column));
        with += (with.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' + columns.join(QLatin1StringView(", ")) + u')';
    }
    if (!with.isEmpty())
        ddl += QStringLiteral("\n  WITH ") + with;
    ddl += row.value(6).toString() == u"YES" ? QStringLiteral(" INCLUDING NEW VALUES") : QStringLiteral(" EXCLUDING NEW VALUES");
    return ddl + m_terminator;
}

QString ObjectKindDdl::schedulerObject(const QualifiedName &object) const
{
    const QString type = selectSqliteValue(m_db, QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND "
                                                                "OBJECT_TYPE IN ('JOB', 'PROGRAM', 'SCHEDULE', 'CHAIN', 'WINDOW', "
                                                                "'SCHEDULER GROUP', 'JOB CLASS')"),
                                             {object.owner, object.name}).toString();
    const QList<StoredAttribute> attributes = attributesOf(m_db, object, QString());
    const QString name = packageName(object);
    QStringList calls;
    // The create call with what it needs; every other attribute by SET_ATTRIBUTE after it.
    QStringList given;
    QStringList createArguments;
    const auto argument = [&](const char *parameter, const QString &attribute) {
        const QString value = attributeValue(attributes, attribute);
        if (value.isEmpty())
            return;
        createArguments.append(QStringLiteral("%1 => %2").arg(QLatin1StringView(parameter), sqlTextLiteral(value)));
        given.append(attribute);
    };
    QString create;
    if (type == u"JOB") {
        create = QStringLiteral("create_job(job_name => ") + name;
        argument("job_type", QStringLiteral("JOB_TYPE"));
        argument("job_action", QStringLiteral("JOB_ACTION"));
        if (!attributeValue(attributes, QStringLiteral("PROGRAM_NAME")).isEmpty()) {
            createArguments.append(QStringLiteral("program_name => ")
                                   + packageName({attributeValue(attributes, QStringLiteral("PROGRAM_OWNER")),
                                                  attributeValue(attributes, QStringLiteral("PROGRAM_NAME"))}));
            given << QStringLiteral("PROGRAM_OWNER") << QStringLiteral("PROGRAM_NAME");
        }
    } else if (type == u"PROGRAM") {
        create = QStringLiteral("create_program(program_name => ") + name;
        argument("program_type", QStringLiteral("PROGRAM_TYPE"));
        argument("program_action", QStringLiteral("PROGRAM_ACTION"));
        argument("number_of_arguments", QStringLiteral("NUMBER_OF_ARGUMENTS"));
    } else if (type == u"SCHEDULE") {
        create = QStringLiteral("create_schedule(schedule_name => ") + name;
        argument("repeat_interval", QStringLiteral("REPEAT_INTERVAL"));
    } else if (type == u"CHAIN") {
        create = QStringLiteral("create_chain(chain_name => ") + name;
    } else if (type == u"WINDOW") {
        create = QStringLiteral("create_window(window_name => ") + sqlTextLiteral(object.name);
        argument("resource_plan", QStringLiteral("RESOURCE_PLAN"));
        argument("repeat_interval", QStringLiteral("REPEAT_INTERVAL"));
        argument("duration", QStringLiteral("DURATION"));
    } else if (type == u"JOB CLASS") {
        create = QStringLiteral("create_job_class(job_class_name => ") + sqlTextLiteral(object.name);
    } else {
        create = QStringLiteral("create_group(group_name => ") + (object.owner == u"SYS" ? sqlTextLiteral(object.name) : name);
        argument("group_type", QStringLiteral("GROUP_TYPE"));
        QStringList members;
        for (const StoredAttribute &member : attributesOf(m_db, object, QStringLiteral("MEMBER")))
            members.append(member.value.toString());
        if (!members.isEmpty())
            createArguments.append(QStringLiteral("member => ") + sqlTextLiteral(members.join(u',')));
    }
    calls.append(create + (createArguments.isEmpty() ? QString() : QStringLiteral(", ") + createArguments.join(QLatin1StringView(", "))) + u')');
    if (type == u"PROGRAM") {
        for (const StoredAttribute &position : attributesOf(m_db, object, QStringLiteral("ARGUMENT"))) {
            if (position.name != u"ARGUMENT_POSITION")
                continue;
            const QList<StoredAttribute> parts = attributesOf(m_db, object, QStringLiteral("ARGUMENT"));
            QString call = QStringLiteral("define_program_argument(program_name => %1, argument_position => %2").arg(name, position.value.toString());
            for (const char *parameter : {"ARGUMENT_NAME", "ARGUMENT_TYPE", "DEFAULT_VALUE"}) {
                const QString value = attributeValue(parts, QString::fromLatin1(parameter), position.part);
                if (!value.isEmpty())
                    call += QStringLiteral(", %1 => %2").arg(QString::fromLatin1(parameter).toLower(), sqlTextLiteral(value));
            }
            calls.append(call + u')');
        }
    }
    if (type == u"CHAIN") {
        const QList<StoredAttribute> steps = attributesOf(m_db, object, QStringLiteral("STEP"));
        for (const StoredAttribute &step : steps)
            if (step.name == u"STEP_TYPE" && step.value.toString() != u"EVENT_SCHEDULE")
                calls.append(QStringLiteral("define_chain_step(chain_name => %1, step_name => %2, program_name => %3)")
                                 .arg(name, sqlTextLiteral(step.part),
                                      packageName({attributeValue(steps, QStringLiteral("PROGRAM_OWNER"), step.part),
                                                   attributeValue(steps, QStringLiteral("PROGRAM_NAME"), step.part)})));
        const QList<StoredAttribute> rules = attributesOf(m_db, object, QStringLiteral("RULE"));
        for (const StoredAttribute &rule : rules)
            if (rule.name == u"CONDITION")
                calls.append(QStringLiteral("define_chain_rule(chain_name => %1, condition => %2, action => %3, rule_name => %4)")
                                 .arg(name, sqlTextLiteral(rule.value.toString()),
                                      sqlTextLiteral(attributeValue(rules, QStringLiteral("ACTION"), rule.part)), sqlTextLiteral(rule.part)));
    }
    // What a run counts, ENABLED and what the create call took are not attributes to set.
    const QStringList kept{QStringLiteral("ENABLED"), QStringLiteral("RUN_COUNT"), QStringLiteral("FAILURE_COUNT"),
                           QStringLiteral("LAST_START_DATE"), QStringLiteral("GROUP_TYPE")};
    for (const StoredAttribute &attribute : attributes) {
        if (given.contains(attribute.name) || kept.contains(attribute.name))
            continue;
        QString value = valueText(attribute);
        QString attributeName = attribute.name;
        if (attribute.name.endsWith(QLatin1StringView("_OWNER")))
            continue;
        if (attribute.name == u"SCHEDULE_NAME" || attribute.name == u"PROGRAM_NAME")
            value = packageName({attributeValue(attributes, attribute.name.chopped(5) + QStringLiteral("_OWNER")), attribute.value.toString()});
        calls.append(QStringLiteral("set_attribute(name => %1, attribute => %2, value => %3)")
                         .arg(object.owner == u"SYS" ? sqlTextLiteral(QStringLiteral("SYS.") + object.name) : name,
                              sqlTextLiteral(attributeName.toLower()), value));
    }
    if (attributeValue(attributes, QStringLiteral("ENABLED")) == u"TRUE" && type != u"WINDOW" && type != u"SCHEDULER GROUP")
        calls.append(QStringLiteral("enable(name => %1)").arg(name));
    QString block = QStringLiteral("\nBEGIN\n");
    for (const QString &call : std::as_const(calls))
        block += QStringLiteral("dbms_scheduler.") + call + QStringLiteral(";\n");
    return block + QStringLiteral("END;") + m_plsqlEnd;
}

QString ObjectKindDdl::dbmsJob(const QualifiedName &job) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT WHAT, NEXT_DATE, INTERVAL, BROKEN FROM emu_jobs WHERE JOB = ?"));
    row.bind(1, job.name.toLongLong());
    row.next();
    QString block = QStringLiteral("\nBEGIN\nSYS.DBMS_JOB.ISUBMIT(job => %1, what => %2, next_date => %3, interval => %4, no_parse => TRUE);\n")
                        .arg(job.name, sqlTextLiteral(row.value(0).toString()),
                             row.value(1).isNull() ? QStringLiteral("NULL") : dateLiteral(row.value(1)), sqlTextLiteral(row.value(2).toString()));
    if (row.value(3).toString() == u"Y")
        block += QStringLiteral("SYS.DBMS_JOB.BROKEN(%1, TRUE);\n").arg(job.name);
    return block + QStringLiteral("END;") + m_plsqlEnd;
}

QString ObjectKindDdl::queueTable(const QualifiedName &table) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT OBJECT_TYPE, SORT_ORDER, RECIPIENTS, MESSAGE_GROUPING, COMPATIBLE, USER_COMMENT, SECURE "
                                             "FROM emu_queue_tables WHERE OWNER = ? AND QUEUE_TABLE = ?"));
    row.bind(1, table.owner).bind(2, table.name);
    row.next();
    QString call = QStringLiteral("DBMS_AQADM.CREATE_QUEUE_TABLE(Queue_table => %1, Queue_payload_type => %2, Sort_list => %3, "
                                  "Multiple_consumers => %4, Message_grouping => %5, Compatible => %6, Secure => %7")
                       .arg(packageName(table), sqlTextLiteral(row.value(0).toString()),
                            sqlTextLiteral(row.value(1).toString().replace(QLatin1StringView("ENQUEUE_TIME"), QLatin1StringView("ENQ_TIME"))),
                            row.value(2).toString() == u"MULTIPLE" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                            row.value(3).toString() == u"TRANSACTIONAL" ? QStringLiteral("1") : QStringLiteral("0"),
                            sqlTextLiteral(row.value(4).toString()), row.value(6).toString() == u"YES" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (!row.value(5).isNull())
        call += QStringLiteral(", Comment => ") + sqlTextLiteral(row.value(5).toString());
    return QStringLiteral("\nBEGIN\n") + call + QStringLiteral(");\nEND;") + m_plsqlEnd;
}

QString ObjectKindDdl::queue(const QualifiedName &queue) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT QUEUE_TABLE, QUEUE_TYPE, MAX_RETRIES, RETRY_DELAY, RETENTION, USER_COMMENT, ENQUEUE_ENABLED, "
                                             "DEQUEUE_ENABLED FROM emu_queues WHERE OWNER = ? AND NAME = ?"));
    row.bind(1, queue.owner).bind(2, queue.name);
    row.next();
    QString block = QStringLiteral("\nBEGIN\nDBMS_AQADM.CREATE_QUEUE(Queue_name => %1, Queue_table => %2, Queue_type => %3, Max_retries => %4, "
                                   "Retry_delay => %5, Retention_time => %6")
                        .arg(packageName(queue), packageName({queue.owner, row.value(0).toString()}),
                             row.value(1).toString() == u"EXCEPTION_QUEUE" ? QStringLiteral("1") : QStringLiteral("0"),
                             row.value(2).toString(), row.value(3).toString(), row.value(4).toString());
    if (!row.value(5).isNull())
        block += QStringLiteral(", Comment => ") + sqlTextLiteral(row.value(5).toString());
    block += QStringLiteral(");\n");
    if (row.value(6).toString() == u"YES" || row.value(7).toString() == u"YES")
        block += QStringLiteral("DBMS_AQADM.START_QUEUE(Queue_name => %1, Enqueue => %2, Dequeue => %3);\n")
                     .arg(packageName(queue), row.value(6).toString() == u"YES" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                          row.value(7).toString() == u"YES" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return block + QStringLiteral("END;") + m_plsqlEnd;
}

QString ObjectKindDdl::partitionList(const QualifiedName &table, const QString &kind, const QString &partition) const
{
    const bool sub = !partition.isEmpty();
    SqliteStatement row(m_db, QStringLiteral("SELECT PARTITION_NAME, SUBPARTITION_NAME, HIGH_VALUE, TABLESPACE_NAME FROM emu_partitions "
                                             "WHERE TABLE_OWNER = ? AND TABLE_NAME = ? AND (? IS NULL AND SUBPARTITION_NAME = '' "
                                             "OR PARTITION_NAME = ? AND SUBPARTITION_NAME <> '') ORDER BY POSITION"));
    row.bind(1, table.owner).bind(2, table.name).bind(3, partition).bind(4, partition);
    QStringList items;
    while (row.next()) {
        const QString name = row.value(sub ? 1 : 0).toString();
        QString item = (sub ? QStringLiteral("SUBPARTITION ") : QStringLiteral(" PARTITION ")) + quotedIdentifier(name);
        if (!row.value(2).isNull())
            item += (kind == u"RANGE" ? QStringLiteral(" VALUES LESS THAN (") : QStringLiteral(" VALUES (")) + row.value(2).toString() + u')';
        if (!row.value(3).isNull())
            item += QStringLiteral(" TABLESPACE ") + quotedIdentifier(row.value(3).toString());
        if (!sub) {
            const QString subKind = selectSqliteValue(m_db, QStringLiteral("SELECT SUBPARTITIONING_TYPE FROM emu_part_tables WHERE OWNER = ? "
                                                                           "AND TABLE_NAME = ?"), {table.owner, table.name}).toString();
            const QString subpartitions = partitionList(table, subKind, name);
            if (!subpartitions.isEmpty())
                item += QStringLiteral("\n  ( ") + subpartitions + QStringLiteral(" )");
        }
        items.append(item);
    }
    return items.join(sub ? QStringLiteral(",\n    ") : QStringLiteral(",\n "));
}

QString ObjectKindDdl::partitionClause(const QualifiedName &table) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT PARTITIONING_TYPE, SUBPARTITIONING_TYPE, INTERVAL FROM emu_part_tables WHERE OWNER = ? "
                                             "AND TABLE_NAME = ?"));
    row.bind(1, table.owner).bind(2, table.name);
    if (!row.next())
        return {};
    const auto key = [&](const char *kind) -> QString {
        QStringList columns;
        SqliteStatement column(m_db, QStringLiteral("SELECT COLUMN_NAME FROM emu_part_key_columns WHERE OWNER = ? AND NAME = ? AND KIND = ? "
                                                    "ORDER BY COLUMN_POSITION"));
        column.bind(1, table.owner).bind(2, table.name).bind(3, QString::fromLatin1(kind));
        while (column.next())
            columns.append(quotedIdentifier(column.value(0).toString()));
        return u'(' + columns.join(QLatin1StringView(", ")) + u')';
    };
    const QString kind = row.value(0).toString();
    QString clause = QStringLiteral("\n  PARTITION BY %1 %2").arg(kind, key("PARTITION"));
    if (!row.value(2).isNull())
        clause += QStringLiteral(" INTERVAL (") + row.value(2).toString() + u')';
    if (row.value(1).toString() != u"NONE")
        clause += QStringLiteral("\n  SUBPARTITION BY %1 %2").arg(row.value(1).toString(), key("SUBPARTITION"));
    const QString partitions = partitionList(table, kind, {});
    if (!partitions.isEmpty())
        clause += QStringLiteral("\n (") + partitions + u')';
    return clause;
}

namespace {

using AttributeValues = QMap<QString, QString>;

AttributeValues attributesIn(sqlite3 *db, const QString &sql, const QualifiedName &object)
{
    AttributeValues values;
    SqliteStatement row(db, sql);
    row.bind(1, object.owner).bind(2, object.name);
    while (row.next())
        values.insert(row.value(0).toString(), row.value(1).toString());
    return values;
}

// The block, transaction, tablespace and logging clauses that tables and indexes share.
QStringList physicalClauses(const AttributeValues &values)
{
    QStringList clauses;
    const std::pair<const char *, const char *> numbers[] = {{"PCT_FREE", "PCTFREE"}, {"PCT_USED", "PCTUSED"}, {"INI_TRANS", "INITRANS"},
                                                             {"MAX_TRANS", "MAXTRANS"}};
    for (const auto &[attribute, word] : numbers)
        if (values.contains(QLatin1StringView(attribute)))
            clauses.append(QStringLiteral("%1 %2").arg(QLatin1StringView(word), values.value(QLatin1StringView(attribute))));
    const std::pair<const char *, const char *> storage[] = {{"INITIAL_EXTENT", "INITIAL"}, {"NEXT_EXTENT", "NEXT"},
                                                             {"MIN_EXTENTS", "MINEXTENTS"}, {"MAX_EXTENTS", "MAXEXTENTS"},
                                                             {"PCT_INCREASE", "PCTINCREASE"}};
    QStringList storageSettings;
    for (const auto &[attribute, word] : storage)
        if (values.contains(QLatin1StringView(attribute)))
            storageSettings.append(QStringLiteral("%1 %2").arg(QLatin1StringView(word), values.value(QLatin1StringView(attribute))));
    if (!storageSettings.isEmpty())
        clauses.append(QStringLiteral("STORAGE(%1)").arg(storageSettings.join(u' ')));
    if (values.contains(QStringLiteral("TABLESPACE_NAME")))
        clauses.append(QStringLiteral("TABLESPACE ") + quotedIdentifier(values.value(QStringLiteral("TABLESPACE_NAME"))));
    if (values.value(QStringLiteral("LOGGING")) == u"NO")
        clauses.append(QStringLiteral("NOLOGGING"));
    return clauses;
}

QString clauseLine(const QStringList &clauses)
{
    return clauses.isEmpty() ? QString() : QStringLiteral("\n  ") + clauses.join(u' ');
}

} // namespace

QString ObjectKindDdl::attributeClauses(const QualifiedName &table) const
{
    // An external table has no physical attributes of its own.
    if (const QString external = ExternalTables::createClause(m_db, table); !external.isEmpty())
        return external;
    const AttributeValues values =
        attributesIn(m_db, QStringLiteral("SELECT ATTRIBUTE, VALUE FROM emu_table_attributes WHERE OWNER = ? AND TABLE_NAME = ?"), table);
    QStringList clauses = physicalClauses(values);
    if (values.value(QStringLiteral("IOT_TYPE")) == u"IOT")
        clauses.prepend(QStringLiteral("ORGANIZATION INDEX"));
    if (values.value(QStringLiteral("COMPRESSION")) == u"ENABLED") {
        const QString kind = values.value(QStringLiteral("COMPRESS_FOR"));
        clauses.append(kind == u"BASIC" || kind == u"ADVANCED" ? QStringLiteral("COMPRESS ") + kind : QStringLiteral("COMPRESS FOR ") + kind);
    }
    if (values.contains(QStringLiteral("RESULT_CACHE")))
        clauses.append(QStringLiteral("RESULT_CACHE (MODE %1)").arg(values.value(QStringLiteral("RESULT_CACHE"))));
    if (values.value(QStringLiteral("CACHE")).trimmed() == u"Y")
        clauses.append(QStringLiteral("CACHE"));
    if (values.value(QStringLiteral("ROW_MOVEMENT")) == u"ENABLED")
        clauses.append(QStringLiteral("ENABLE ROW MOVEMENT"));
    if (values.contains(QStringLiteral("DEGREE")) && values.value(QStringLiteral("DEGREE")).trimmed() != u"1")
        clauses.append(QStringLiteral("PARALLEL ") + values.value(QStringLiteral("DEGREE")).trimmed().replace(QLatin1StringView("DEFAULT"), QString()));
    if (values.value(QStringLiteral("READ_ONLY")) == u"YES")
        clauses.append(QStringLiteral("READ ONLY"));
    return clauseLine(clauses);
}

QString ObjectKindDdl::indexAttributeClauses(const QualifiedName &index) const
{
    const AttributeValues values =
        attributesIn(m_db, QStringLiteral("SELECT ATTRIBUTE, VALUE FROM emu_index_attributes WHERE OWNER = ? AND INDEX_NAME = ?"), index);
    QStringList clauses = physicalClauses(values);
    if (values.value(QStringLiteral("COMPRESSION")) == u"ENABLED")
        clauses.append(QStringLiteral("COMPRESS ") + values.value(QStringLiteral("PREFIX_LENGTH")));
    if (values.value(QStringLiteral("LOCALITY")) == u"LOCAL")
        clauses.append(QStringLiteral("LOCAL"));
    return clauseLine(clauses);
}

QMap<int, QString> ObjectKindDdl::indexExpressions(const QualifiedName &index) const
{
    const AttributeValues byPosition = attributesIn(m_db, QStringLiteral("SELECT SUBSTR(ATTRIBUTE, 12), VALUE FROM emu_index_attributes "
                                                                         "WHERE OWNER = ? AND INDEX_NAME = ? AND ATTRIBUTE LIKE 'EXPRESSION %'"),
                                                    index);
    QMap<int, QString> expressions;
    for (auto expression = byPosition.cbegin(); expression != byPosition.cend(); ++expression)
        expressions.insert(expression.key().toInt(), expression.value());
    return expressions;
}

QMap<QString, QString> ObjectKindDdl::identityGenerations(const QualifiedName &table) const
{
    return attributesIn(m_db, QStringLiteral("SELECT SUBSTR(ATTRIBUTE, 10), VALUE FROM emu_table_attributes WHERE OWNER = ? "
                                             "AND TABLE_NAME = ? AND ATTRIBUTE LIKE 'IDENTITY %'"),
                        table);
}
