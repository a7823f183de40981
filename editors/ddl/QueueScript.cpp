/*
 * Writes PL/SQL blocks of sys.dbms_aqadm calls for Oracle queues and queue tables, and reads both
 * from the dictionary. The two script functions take the loaded state as an optional: without it
 * they write a create call, with it an alter call holding what differs. QueueDdl and QueueTableDdl
 * join the halves by reading an object on the main session and rendering it as if it were new. The
 * readers bind bare names and return names in written form, which the script functions put into
 * literals.
 */
#include "editors/ddl/QueueScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

namespace {

using TableScriptParts::literal;

// Indexed by TimeInUnit::unit, from 0 for seconds to 3 for days, so both conversions below depend
// on the order of the entries.
constexpr qint64 kUnitSeconds[] = {1, 60, 3600, 86400};

QString boolean(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// 'OWNER.NAME' as the package takes an object's name.
QString ownedLiteral(const QString &owner, const QString &name)
{
    // Without an owner the name stands alone, with no leading dot.
    return literal(owner.isEmpty() ? name : owner + u'.' + name);
}

QString queueName(const QueueDef &def)
{
    return ownedLiteral(def.owner, def.name);
}

// An instance number left empty or 0 means none, and the create call then omits the argument.
bool isInstance(const QString &number)
{
    return !number.isEmpty() && number != u"0";
}

// Wraps the calls into one anonymous block, so that a create and the start after it form a single
// statement.
QList<DdlBlock> plsqlBlock(const QString &comment, const QStringList &lines)
{
    return {{comment, {{QStringList{QStringLiteral("begin")} + lines + QStringList{QStringLiteral("end;")}, DdlStatement::End::PlsqlBlock}}}};
}

// One call with its named arguments, a line each.
QStringList call(const char *procedure, const QStringList &arguments)
{
    QStringList lines{QStringLiteral("  sys.dbms_aqadm.%1(").arg(QLatin1StringView(procedure))};
    // The last argument carries the closing parenthesis, so the list must not be empty.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        lines << QStringLiteral("    ") + arguments.at(i) + (i + 1 < arguments.size() ? QStringLiteral(",") : QStringLiteral(");"));
    return lines;
}

// START_QUEUE or STOP_QUEUE for the flags that `on` switches.
QStringList switchCall(const char *procedure, const QueueDef &def, bool enqueue, bool dequeue)
{
    // With neither flag there is no call; the empty list adds nothing to the caller's lines.
    if (!enqueue && !dequeue)
        return {};
    return call(procedure, {QStringLiteral("queue_name => ") + queueName(def), QStringLiteral("enqueue => ") + boolean(enqueue),
                            QStringLiteral("dequeue => ") + boolean(dequeue)});
}

} // namespace

// Tries days, hours and minutes in turn: 7200 is no whole number of days but 2 hours, giving {2,
// 2}, while 90 stays {90, 0}. The -1 of an endless retention divides by none of them and comes out
// as {-1, 0}.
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

// The inverse of SecondsInUnit: {2, 2} gives 7200 again and {-1, 0} gives -1. A unit outside 0 to
// 3 is clamped, so it cannot index past the table.
qint64 UnitSeconds(const TimeInUnit &time)
{
    return time.number * kUnitSeconds[std::clamp(time.unit, 0, 3)];
}

QList<DdlBlock> QueueScript(const std::optional<QueueDef> &loaded, const QueueDef &edited)
{
    QStringList lines;
    if (!loaded) {
        QStringList arguments{QStringLiteral("queue_name => ") + queueName(edited),
                              QStringLiteral("queue_table => ") + ownedLiteral(edited.owner, edited.queueTable),
                              QStringLiteral("queue_type => sys.dbms_aqadm.") + (edited.exceptionQueue ? u"exception_queue" : u"normal_queue")};
        if (!edited.maxRetries.isEmpty())
            arguments << QStringLiteral("max_retries => ") + edited.maxRetries;
        arguments << QStringLiteral("retry_delay => ") + QString::number(edited.retryDelay)
                  << QStringLiteral("retention_time => ") + QString::number(edited.retention);
        if (!edited.comment.isEmpty())
            arguments << QStringLiteral("comment => ") + literal(edited.comment);
        // A queue just created by the package is not started yet, so its enabled flags need a
        // start_queue call after the create.
        lines << call("create_queue", arguments) << switchCall("start_queue", edited, edited.enqueue, edited.dequeue);
    } else {
        QStringList changes;
        // Emptied retries write nothing, as no value is left to pass.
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
        // The flags tell the package which side to switch, not the state wanted. Enqueue turned
        // off and dequeue turned on gives start_queue with enqueue FALSE and dequeue TRUE, then
        // stop_queue with enqueue TRUE and dequeue FALSE.
        lines << switchCall("start_queue", edited, edited.enqueue && !loaded->enqueue, edited.dequeue && !loaded->dequeue)
              << switchCall("stop_queue", edited, !edited.enqueue && loaded->enqueue, !edited.dequeue && loaded->dequeue);
        // A begin and end with nothing between them would not compile, so no change gives no
        // block.
        if (lines.isEmpty())
            return {};
    }
    return plsqlBlock(loaded ? QStringLiteral("Modify queue") : QStringLiteral("Create queue"), lines);
}

QList<DdlBlock> QueueTableScript(const std::optional<QueueTableDef> &loaded, const QueueTableDef &edited)
{
    const QString table = QStringLiteral("queue_table => ") + ownedLiteral(edited.owner, edited.name);
    if (!loaded) {
        QStringList arguments{table, QStringLiteral("queue_payload_type => ") + literal(edited.payloadType)};
        if (!edited.storageClause.isEmpty())
            arguments << QStringLiteral("storage_clause => ") + literal(edited.storageClause);
        if (!edited.sortOrder.isEmpty()) {
            // The package's sort_list knows the column as enq_time where the dictionary shows
            // ENQUEUE_TIME, so "PRIORITY, ENQUEUE_TIME" becomes "priority, enq_time".
            QString sortList = edited.sortOrder.toLower();
            arguments << QStringLiteral("sort_list => ") + literal(sortList.replace(QLatin1StringView("enqueue_time"), QLatin1StringView("enq_time")));
        }
        arguments << QStringLiteral("multiple_consumers => ") + boolean(edited.multipleConsumers)
                  << QStringLiteral("message_grouping => sys.dbms_aqadm.") + (edited.transactionalGrouping ? u"transactional" : u"none");
        if (!edited.comment.isEmpty())
            arguments << QStringLiteral("comment => ") + literal(edited.comment);
        if (isInstance(edited.primaryInstance))
            arguments << QStringLiteral("primary_instance => ") + edited.primaryInstance;
        if (isInstance(edited.secondaryInstance))
            arguments << QStringLiteral("secondary_instance => ") + edited.secondaryInstance;
        if (!edited.compatible.isEmpty())
            arguments << QStringLiteral("compatible => ") + literal(edited.compatible);
        return plsqlBlock(QStringLiteral("Create queue table"), call("create_queue_table", arguments));
    }
    QStringList changes;
    if (edited.comment != loaded->comment)
        changes << QStringLiteral("comment => ") + literal(edited.comment);
    // Makes empty and 0 equal, so going from one to the other is no change, and clearing an
    // instance of 2 writes an explicit 0.
    const auto instance = [](const QString &number) { return number.isEmpty() ? QStringLiteral("0") : number; };
    if (instance(edited.primaryInstance) != instance(loaded->primaryInstance))
        changes << QStringLiteral("primary_instance => ") + instance(edited.primaryInstance);
    if (instance(edited.secondaryInstance) != instance(loaded->secondaryInstance))
        changes << QStringLiteral("secondary_instance => ") + instance(edited.secondaryInstance);
    if (changes.isEmpty())
        return {};
    return plsqlBlock(QStringLiteral("Modify queue table"), call("alter_queue_table", QStringList{table} + changes));
}

// Leaves storageClause empty; QueueTableDdl fills it from the table's own definition.
std::optional<QueueTableDef> ReadQueueTable(OracleSession &session, const QString &owner, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select * from sys.all_queue_tables\r\nwhere owner = :o\r\nand queue_table = :n"),
                                         {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
    if (rows.isEmpty())
        return std::nullopt;
    const auto text = [&rows](const char *field) { return rows.text(0, QString::fromLatin1(field)).trimmed(); };
    QueueTableDef def;
    def.owner = AnsiUpperCaseForObjName(owner);
    def.name = AnsiUpperCaseForObjName(name);
    def.comment = text("USER_COMMENT");
    def.payloadType = text("OBJECT_TYPE");
    def.sortOrder = text("SORT_ORDER");
    def.multipleConsumers = text("RECIPIENTS") == u"MULTIPLE";
    def.transactionalGrouping = text("MESSAGE_GROUPING") == u"TRANSACTIONAL";
    def.compatible = text("COMPATIBLE");
    def.primaryInstance = text("PRIMARY_INSTANCE");
    def.secondaryInstance = text("SECONDARY_INSTANCE");
    return def;
}

QString QueueDdl(const QString &owner, const QString &name)
{
    // The names arrive in written form and are brought to the bare form that ReadQueue binds.
    const std::optional<QueueDef> def = ReadQueue(DM->OraSessionMain, DeleteKavichki(owner), DeleteKavichki(name));
    return def ? RenderDdl(QueueScript(std::nullopt, *def), DdlContext::current()) : QString();
}

QString QueueTableDdl(const QString &owner, const QString &name)
{
    std::optional<QueueTableDef> def = ReadQueueTable(DM->OraSessionMain, DeleteKavichki(owner), DeleteKavichki(name));
    if (!def)
        return {};
    const DdlContext context = DdlContext::current();
    TableSource source;
    source.session = source.columnSession = &DM->OraSessionMain;
    source.owner = def->owner;
    source.name = def->name;
    // A queue table is also an ordinary table, so its storage is loaded from the table definition
    // of the same name and handed to the create call as one string.
    def->storageClause = StorageClauseText(LoadTableDef(source, context).attributes, context);
    return RenderDdl(QueueTableScript(std::nullopt, *def), context);
}

// The package takes storage_clause as a single text, so the lines lose their indentation and are
// joined by spaces.
QString StorageClauseText(const TableAttributes &attributes, const DdlContext &context)
{
    QStringList words;
    for (const QString &line : TableScriptParts::storageLines(attributes, context))
        words << line.trimmed();
    return words.join(u' ');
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
    // FOREVER in any case becomes -1, which QueueScript passes on as the package's value for
    // endless retention. Other text is read as seconds, and text that is no number gives 0.
    def.retention = retention.compare(QLatin1StringView("FOREVER"), Qt::CaseInsensitive) == 0 ? -1 : retention.toLongLong();
    def.enqueue = text("ENQUEUE_ENABLED") == u"YES";
    def.dequeue = text("DEQUEUE_ENABLED") == u"YES";
    return def;
}
