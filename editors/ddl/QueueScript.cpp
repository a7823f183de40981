#include "editors/ddl/QueueScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/TableCreateScript.h"
#include "objects/operations/DictionaryRows.h"

namespace {

using TableScriptParts::literal;

constexpr qint64 kUnitSeconds[] = {1, 60, 3600, 86400};

QString boolean(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString queueName(const QueueDef &def)
{
    return literal(def.owner.isEmpty() ? def.name : def.owner + u'.' + def.name);
}

// One call with its named arguments, a line each.
QStringList call(const char *procedure, const QStringList &arguments)
{
    QStringList lines{QStringLiteral("  sys.dbms_aqadm.%1(").arg(QLatin1StringView(procedure))};
    for (qsizetype i = 0; i < arguments.size(); ++i)
        lines << QStringLiteral("    ") + arguments.at(i) + (i + 1 < arguments.size() ? QStringLiteral(",") : QStringLiteral(");"));
    return lines;
}

// START_QUEUE or STOP_QUEUE for the flags that `on` switches.
QStringList switchCall(const char *procedure, const QueueDef &def, bool enqueue, bool dequeue)
{
    if (!enqueue && !dequeue)
        return {};
    return call(procedure, {QStringLiteral("queue_name => ") + queueName(def), QStringLiteral("enqueue => ") + boolean(enqueue),
                            QStringLiteral("dequeue => ") + boolean(dequeue)});
}

} // namespace

TimeInUnit SecondsInUnit(qint64 seconds)
{
    if (seconds == 0)
        return {0, 3};
    for (int unit = 3; unit > 0; --unit) {
        if (seconds % kUnitSeconds[unit] == 0)
            return {seconds / kUnitSeconds[unit], unit};
    }
    return {seconds, 0};
}

qint64 UnitSeconds(const TimeInUnit &time)
{
    return time.number * kUnitSeconds[std::clamp(time.unit, 0, 3)];
}

QList<DdlBlock> QueueScript(const std::optional<QueueDef> &loaded, const QueueDef &edited)
{
    QStringList lines;
    if (!loaded) {
        QStringList arguments{QStringLiteral("queue_name => ") + queueName(edited),
                              QStringLiteral("queue_table => ") + literal(edited.owner.isEmpty() ? edited.queueTable
                                                                                                   : edited.owner + u'.' + edited.queueTable),
                              QStringLiteral("queue_type => sys.dbms_aqadm.") + (edited.exceptionQueue ? u"exception_queue" : u"normal_queue")};
        if (!edited.maxRetries.isEmpty())
            arguments << QStringLiteral("max_retries => ") + edited.maxRetries;
        arguments << QStringLiteral("retry_delay => ") + QString::number(edited.retryDelay)
                  << QStringLiteral("retention_time => ") + QString::number(edited.retention);
        if (!edited.comment.isEmpty())
            arguments << QStringLiteral("comment => ") + literal(edited.comment);
        lines << call("create_queue", arguments) << switchCall("start_queue", edited, edited.enqueue, edited.dequeue);
    } else {
        QStringList changes;
        if (edited.maxRetries != loaded->maxRetries && !edited.maxRetries.isEmpty())
            changes << QStringLiteral("max_retries => ") + edited.maxRetries;
        if (edited.retryDelay != loaded->retryDelay)
            changes << QStringLiteral("retry_delay => ") + QString::number(edited.retryDelay);
        if (edited.retention != loaded->retention)
            changes << QStringLiteral("retention_time => ") + QString::number(edited.retention);
        if (edited.comment != loaded->comment)
            changes << QStringLiteral("comment => ") + literal(edited.comment);
        if (!changes.isEmpty())
            lines << call("alter_queue", QStringList{QStringLiteral("queue_name => ") + queueName(edited)} + changes);
        lines << switchCall("start_queue", edited, edited.enqueue && !loaded->enqueue, edited.dequeue && !loaded->dequeue)
              << switchCall("stop_queue", edited, !edited.enqueue && loaded->enqueue, !edited.dequeue && loaded->dequeue);
        if (lines.isEmpty())
            return {};
    }
    return {{loaded ? QStringLiteral("Modify queue") : QStringLiteral("Create queue"),
             {{QStringList{QStringLiteral("begin")} + lines + QStringList{QStringLiteral("end;")}, DdlStatement::End::PlsqlBlock}}}};
}

std::optional<QueueDef> ReadQueue(OracleSession &session, const QString &owner, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_queues\r\nwhere\r\n  owner = :o\r\n  and name = :n"),
                                         {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
    if (rows.isEmpty())
        return std::nullopt;
    const auto text = [&rows](const char *field) { return rows.text(0, QString::fromLatin1(field)).trimmed(); };
    QueueDef def;
    def.owner = AnsiUpperCaseForObjName(owner);
    def.name = AnsiUpperCaseForObjName(name);
    def.queueTable = AnsiUpperCaseForObjName(text("QUEUE_TABLE"));
    def.exceptionQueue = text("QUEUE_TYPE") == u"EXCEPTION_QUEUE";
    def.comment = text("USER_COMMENT");
    def.maxRetries = text("MAX_RETRIES");
    def.retryDelay = text("RETRY_DELAY").toLongLong();
    const QString retention = text("RETENTION");
    def.retention = retention.compare(QLatin1StringView("FOREVER"), Qt::CaseInsensitive) == 0 ? -1 : retention.toLongLong();
    def.enqueue = text("ENQUEUE_ENABLED") == u"YES";
    def.dequeue = text("DEQUEUE_ENABLED") == u"YES";
    return def;
}
