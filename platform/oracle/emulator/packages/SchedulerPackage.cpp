/*
 * Emulates DBMS_SCHEDULER by keeping scheduler objects as SQLite rows: one row per object in
 * emu_objects and one per attribute in emu_scheduler_attributes. The registration at the end binds
 * routine names to small procedures, which build a SchedulerStore for the call, resolve the names
 * they were given and read or write attributes through it. An object has to be created before it
 * can be altered, run or dropped; otherwise ORA-27476 is raised. Nothing here works on a timer:
 * start dates and repeat intervals are just stored, while RUN_JOB executes at once in the calling
 * session and writes its outcome to emu_scheduler_log.
 */
#include "platform/oracle/emulator/packages/SchedulerPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>

namespace {

// Default owner of windows, job classes and window groups, and the second place
// SchedulerStore::find looks for a name written without an owner.
const QString kSys = QStringLiteral("SYS");

// The kinds of scheduler objects, as ALL_OBJECTS names them.
const QString kJob = QStringLiteral("JOB");
const QString kProgram = QStringLiteral("PROGRAM");
const QString kSchedule = QStringLiteral("SCHEDULE");
const QString kChain = QStringLiteral("CHAIN");
const QString kWindow = QStringLiteral("WINDOW");
// The kind texts are stored in emu_objects and repeated as literals in the query of
// SchedulerStore::find, so a changed or added kind has to be entered there too.
const QString kGroup = QStringLiteral("SCHEDULER GROUP");
const QString kJobClass = QStringLiteral("JOB CLASS");

// Formats a name for error messages, for example "HR"."LOAD". The two-argument arg() replaces both
// places in one pass, so a percent sign inside the owner is not taken for a placeholder.
QString quotedFull(const QualifiedName &name)
{
    return QStringLiteral("\"%1\".\"%2\"").arg(name.owner, name.name);
}

// The scheduler's attributes and parts of its objects in the catalog.
class SchedulerStore
{
public:
    // A store is cheap: it only keeps the call's context and the database handle, so each routine
    // makes its own on the stack. Its methods are const because they change rows, not the store
    // itself.
    explicit SchedulerStore(RoutineContext &context)
        : m_context(context)
        , m_db(context.session().database().handle())
    {
    }

    // A name the caller wrote; the database's own kinds belong to SYS.
    QualifiedName name(const QVariant &value, const QString &type) const
    {
        // create and existing both get their names from here, so an unqualified window or job
        // class is looked up under the same owner it was created with.
        const bool systemKind = type == kWindow || type == kJobClass;
        return objectNameArgument(value, systemKind ? kSys : m_context.session().schema());
    }

    // The object a name (of any kind) refers to, with its kind; raises ORA-27476 when there is none.
    std::pair<QualifiedName, QString> find(const QVariant &value) const
    {
        QualifiedName object = objectNameArgument(value, m_context.session().schema());
        // An owner the caller wrote is final. Without one, the caller's schema is tried first and
        // SYS second, so an own object hides a SYS object of the same name.
        const bool ownerWritten = value.toString().contains(u'.');
        for (const QString &owner : ownerWritten ? QStringList{object.owner} : QStringList{object.owner, kSys}) {
            const QVariant type = selectSqliteValue(m_db, QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                                         "AND OBJECT_TYPE IN ('JOB', 'PROGRAM', 'SCHEDULE', 'CHAIN', 'WINDOW', "
                                                                         "'SCHEDULER GROUP', 'JOB CLASS')"),
                                                    {owner, object.name});
            // An invalid value means that no row matched under this owner, and the loop goes on to
            // the next one.
            if (type.isValid())
                return {{owner, object.name}, type.toString()};
        }
        // The message names the object under the caller's schema, or the written owner, even when
        // SYS was searched as well.
        throw OracleError::fromCode(27476, QStringLiteral("%1 does not exist").arg(quotedFull(object)));
    }

    // Resolves a name whose kind is known and raises ORA-27476 unless an object of exactly that
    // kind exists. Unlike find, it looks under a single owner.
    QualifiedName existing(const QVariant &value, const QString &type) const
    {
        const QualifiedName object = name(value, type);
        if (!CatalogObjects::exists(m_db, object, type))
            throw OracleError::fromCode(27476, QStringLiteral("%1 does not exist").arg(quotedFull(object)));
        return object;
    }

    // Adds the bare catalog row; the caller stores the attributes afterwards. The owner is checked
    // before the name, so an unknown user gives ORA-01918 and never ORA-27477.
    void create(const QualifiedName &object, const QString &type) const
    {
        if (!m_context.session().database().userExists(object.owner))
            throw OracleError::fromCode(1918, QStringLiteral("user '%1' does not exist").arg(object.owner));
        // The check is not told the kind, because the attribute rows are keyed by owner and name
        // alone: two objects of different kinds under one name would share their attributes.
        if (CatalogObjects::nameUsed(m_db, object))
            throw OracleError::fromCode(27477, QStringLiteral("%1 already exists").arg(quotedFull(object)));
        CatalogObjects::save(m_db, object, type);
    }

    // Removes the catalog row and everything stored under the name. The caller is expected to have
    // resolved the object already, as a missing one raises nothing here.
    void drop(const QualifiedName &object, const QString &type) const
    {
        execSqlite(m_db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                   {object.owner, object.name, type});
        // No part is named in the condition, so arguments, steps, rules and members go together
        // with the object's own attributes. Rows left behind would reappear on a new object of the
        // same name.
        execSqlite(m_db, QStringLiteral("DELETE FROM emu_scheduler_attributes WHERE OWNER = ? AND OBJECT_NAME = ?"),
                   {object.owner, object.name});
    }

    // Sets (or, for a null value, removes) an attribute of the object or of one of its parts.
    void set(const QualifiedName &object, const QString &attribute, const QVariant &value, const QString &partType = {},
             const QString &partName = {}) const
    {
        // The order of this list matters: it fills the first five placeholders of both statements
        // below. The attribute is upper-cased here, so callers may pass it as the script wrote it.
        const QList<QVariant> key{object.owner, object.name, partType, partName, attribute.toUpper()};
        // Null is never stored as a row. Readers can therefore take a missing row as "not set",
        // which jobAction relies on to fall back to a program's default.
        if (plsql::isNull(value)) {
            execSqlite(m_db, QStringLiteral("DELETE FROM emu_scheduler_attributes WHERE OWNER = ? AND OBJECT_NAME = ? "
                                            "AND PART_TYPE = COALESCE(?, '') AND PART_NAME = COALESCE(?, '') AND ATTRIBUTE = ?"),
                       key);
            return;
        }
        // At most one of the two is filled and the other is bound as NULL. Dates go to a column of
        // their own in the stored date format; a boolean becomes the word TRUE or FALSE, and
        // anything else its text.
        QVariant text;
        QVariant date;
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            date = storedDateText(value.toDateTime());
        else if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else
            text = value.toString();
        // An object's own attributes have an empty part (a bound empty text is NULL, as in Oracle).
        execSqlite(m_db, QStringLiteral("INSERT OR REPLACE INTO emu_scheduler_attributes VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?, ?, ?)"),
                   key + QList<QVariant>{text, date});
    }

    // Reads one attribute, from whichever of the two value columns is filled, or an invalid value
    // when it is not set. The attribute is compared as given, so it has to be passed in upper
    // case, the form in which set writes it.
    QVariant get(const QualifiedName &object, const QString &attribute, const QString &partType = {}, const QString &partName = {}) const
    {
        return selectSqliteValue(m_db, QStringLiteral("SELECT COALESCE(VALUE, DATE_VALUE) FROM emu_scheduler_attributes WHERE OWNER = ? "
                                                      "AND OBJECT_NAME = ? AND PART_TYPE = COALESCE(?, '') AND PART_NAME = COALESCE(?, '') AND ATTRIBUTE = ?"),
                                 {object.owner, object.name, partType, partName, attribute});
    }

    // The program a job runs on; no name when it has none.
    QualifiedName programOf(const QualifiedName &job) const
    {
        // The two halves are written by setReference under the base PROGRAM. Callers test the name
        // for emptiness, not the owner.
        return {get(job, QStringLiteral("PROGRAM_OWNER")).toString(), get(job, QStringLiteral("PROGRAM_NAME")).toString()};
    }

    // Deletes all attributes of one part, such as argument 2 of a program or one step of a chain.
    // A part exists only through its attribute rows, so this removes it entirely; an unknown part
    // is no error.
    void dropPart(const QualifiedName &object, const QString &partType, const QString &partName) const
    {
        execSqlite(m_db, QStringLiteral("DELETE FROM emu_scheduler_attributes WHERE OWNER = ? AND OBJECT_NAME = ? "
                                        "AND PART_TYPE = COALESCE(?, '') AND PART_NAME = COALESCE(?, '')"),
                   {object.owner, object.name, partType, partName});
    }

    // A reference to another scheduler object (a job's program, a step's program): owner and name apart.
    void setReference(const QualifiedName &object, const char *attribute, const QVariant &value, const QString &partType = {},
                      const QString &partName = {}) const
    {
        // A null leaves a reference stored earlier as it is; SET_ATTRIBUTE_NULL does not come
        // through here but clears the _NAME half by way of set.
        if (plsql::isNull(value))
            return;
        const QualifiedName target = objectNameArgument(value, m_context.session().schema());
        // The base is the attribute without its _NAME ending: PROGRAM with the value HR.LOAD gives
        // PROGRAM_OWNER = HR and PROGRAM_NAME = LOAD. The target is not required to exist.
        const QString base = QString::fromLatin1(attribute);
        set(object, base + QStringLiteral("_OWNER"), target.owner, partType, partName);
        set(object, base + QStringLiteral("_NAME"), target.name, partType, partName);
    }

    // Stores every given argument from `first` on under its parameter's name.
    void setArguments(const QualifiedName &object, const QStringList &parameters, int first) const
    {
        for (int i = first; i < parameters.size(); ++i)
            if (!plsql::isNull(m_context.argument(i)))
                set(object, parameters.at(i), m_context.argument(i));
    }

    // The context and the handle are exposed for the free functions below, which need the call's
    // arguments and schema or run statements of their own.
    RoutineContext &context() const { return m_context; }
    sqlite3 *db() const { return m_db; }

private:
    // Held by reference, so a store must not outlive the routine call it was made for.
    RoutineContext &m_context;
    sqlite3 *m_db;
};

// Splits a comma-separated list and drops blank entries: "A, B,,C " gives A, B and C. A null or
// empty text gives an empty list, so the loops over it do nothing.
QStringList listedNames(const QVariant &list)
{
    QStringList names;
    for (const QString &name : list.toString().split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    return names;
}

// CREATE_<kind>(name, attributes...): the object with each given attribute; references to other
// objects (PROGRAM_NAME, SCHEDULE_NAME) keep their owner apart.
EmulatedRoutine creator(const QString &type, const QStringList &parameters, std::function<void(const SchedulerStore &, const QualifiedName &)> extra = {})
{
    // The lambda copies the kind, the parameter names and the extra step, because it runs long
    // after this function has returned.
    return emulatedProcedure(parameters, QList<bool>(parameters.size(), false), [type, parameters, extra](RoutineContext &c) {
        const SchedulerStore store(c);
        const QualifiedName object = store.name(c.argument(0), type);
        store.create(object, type);
        QStringList attributes = parameters;
        // Both references are handled first so that the plain loop below does not store them as
        // unsplit text.
        for (const char *reference : {"PROGRAM_NAME", "SCHEDULE_NAME"}) {
            const int at = attributes.indexOf(QLatin1StringView(reference));
            if (at < 0)
                continue;
            // Cuts the five characters of _NAME, turning PROGRAM_NAME into PROGRAM, the base that
            // setReference completes again. The temporary byte array lives until the call ends, so
            // the pointer stays valid.
            store.setReference(object, QByteArray(reference).chopped(5).constData(), c.argument(at));
            // The entry is blanked, not removed, because the index in this list is also the
            // argument's position. In CREATE_JOB, PROGRAM_NAME is at 13; removing it would make
            // SCHEDULE_NAME, at 14, read the wrong argument.
            attributes[at] = QString(); // stored above
        }
        // Starts at 1 since argument 0 is the object's own name, which is already in the catalog.
        for (int i = 1; i < attributes.size(); ++i)
            if (!attributes.at(i).isEmpty() && !plsql::isNull(c.argument(i)))
                store.set(object, attributes.at(i), c.argument(i));
        // Runs last so that it can overwrite what the loop stored, as CREATE_JOB_CLASS does with
        // its logging level.
        if (extra)
            extra(store, object);
    });
}

// Builds a DROP_ procedure that takes a list of names. Each is looked up and dropped in turn, so
// an unknown name raises ORA-27476 and ends the loop. Parameters after the first, such as FORCE,
// are accepted but not read.
EmulatedRoutine dropper(const QString &type, const QStringList &parameters)
{
    return emulatedProcedure(parameters, QList<bool>(parameters.size(), false), [type](RoutineContext &c) {
        const SchedulerStore store(c);
        for (const QString &name : listedNames(c.argument(0)))
            store.drop(store.existing(name, type), type);
    });
}

// Stores each listed member as a part of the group, keyed by the member's name. Only the name is
// kept, without its owner, and the members are not looked up in the catalog.
void addMembers(const SchedulerStore &store, const QualifiedName &group, const QVariant &list)
{
    for (const QString &member : listedNames(list)) {
        const QString name = objectNameArgument(member, store.context().session().schema()).name;
        // The name is both the part's key and its value: the key lets REMOVE_GROUP_MEMBER delete
        // it.
        store.set(group, QStringLiteral("MEMBER_NAME"), name, QStringLiteral("MEMBER"), name);
    }
}

// Builds the four routines that add or remove members. The windows flag only changes the name of
// the second parameter; the work is the same for both kinds of group.
EmulatedRoutine memberChange(bool add, bool windows)
{
    return emulatedProcedure({QStringLiteral("GROUP_NAME"), windows ? QStringLiteral("WINDOW_LIST") : QStringLiteral("MEMBER")}, {false, false},
                             [add](RoutineContext &c) {
                                 const SchedulerStore store(c);
                                 // find also searches SYS, so a window group is reached by its
                                 // bare name although it is not in the caller's schema.
                                 const QualifiedName group = store.find(c.argument(0)).first;
                                 if (add) {
                                     addMembers(store, group, c.argument(1));
                                     return;
                                 }
                                 // Names are parsed by the same function as in addMembers, so that
                                 // they match the stored part keys.
                                 for (const QString &member : listedNames(c.argument(1)))
                                     store.dropPart(group, QStringLiteral("MEMBER"), objectNameArgument(member, c.session().schema()).name);
                             });
}

// A logging level as the class keeps it: from the package's constant or as its own word.
QString loggingLevel(const QVariant &value)
{
    bool number = false;
    // The conversion goes through text, so a number and its digits in a string are treated alike:
    // 128 and '128' both give FAILED RUNS. Anything that is not a whole number is kept as an
    // upper-cased word.
    const int level = value.toString().toInt(&number);
    if (!number)
        return value.toString().toUpper();
    switch (level) {
    case 0: return QStringLiteral("OFF");
    case 128: return QStringLiteral("FAILED RUNS");
    case 256: return QStringLiteral("FULL");
    // The LOGGING_RUNS constant, 64, arrives here, as does every other number without a case
    // above.
    default: return QStringLiteral("RUNS");
    }
}

// SET_ATTRIBUTE(name, attribute, value): as the create calls store it; ENABLED is ENABLE's and DISABLE's.
void setAttribute(RoutineContext &c, bool toNull)
{
    const SchedulerStore store(c);
    const auto [object, type] = store.find(c.argument(0));
    const QString attribute = c.argument(1).toString().trimmed().toUpper();
    // ENABLED is refused here with ORA-27469, as is an empty attribute name. Other names are
    // accepted without a check against the object's kind.
    if (attribute.isEmpty() || attribute == u"ENABLED")
        throw OracleError::fromCode(27469, QStringLiteral("%1 is not a valid %2 attribute").arg(attribute, type.toLower()));
    // This has to be tested first: SET_ATTRIBUTE_NULL declares only a name and an attribute, so
    // argument 2 must not be read for it.
    if (toNull) {
        store.set(object, attribute, QVariant());
    } else if (attribute == u"PROGRAM_NAME" || attribute == u"SCHEDULE_NAME") {
        store.setReference(object, attribute.chopped(5).toLatin1().constData(), c.argument(2));
    } else if (attribute == u"LOGGING_LEVEL") {
        store.set(object, attribute, loggingLevel(c.argument(2)));
    } else {
        store.set(object, attribute, c.argument(2));
    }
}

// Serves ENABLE and DISABLE for any kind of scheduler object, since the names go through find. The
// flag is stored as TRUE or FALSE; RUN_JOB does not look at it.
void setEnabled(RoutineContext &c, bool enabled)
{
    const SchedulerStore store(c);
    for (const QString &name : listedNames(c.argument(0))) {
        const auto [object, type] = store.find(name);
        store.set(object, QStringLiteral("ENABLED"), enabled);
    }
}

// What a job runs: its own type and action, or its program's, with the arguments' values (the job's,
// else the program's defaults) as binds a1, a2, ... of the call.
struct JobAction
{
    QString type;
    QString action;
    QVariantMap arguments;
    // One entry per argument in order of position, so entry 0 belongs to bind a1. The map above
    // does not keep that order once there are ten binds, as it sorts a10 before a2.
    QStringList argumentTypes;

    // The values are texts, converted to the arguments' types as the server converts them.
    QString storedProcedureCall() const
    {
        QStringList values;
        // Positions count from 1 to match the bind names. For the types VARCHAR2 and NUMBER and
        // the action P, the result is "begin P(:a1, TO_NUMBER(:a2)); end;".
        for (int position = 1; position <= argumentTypes.size(); ++position) {
            const QString bind = QStringLiteral(":a%1").arg(position);
            const QString type = argumentTypes.at(position - 1).toUpper();
            values << (type == u"DATE"                 ? QStringLiteral("TO_DATE(%1)").arg(bind)
                       : type.startsWith(u"TIMESTAMP") ? QStringLiteral("TO_TIMESTAMP(%1)").arg(bind)
                       : type == u"NUMBER"             ? QStringLiteral("TO_NUMBER(%1)").arg(bind)
                                                       : bind);
        }
        // Without arguments the parentheses are left out altogether, giving "begin P; end;".
        return QStringLiteral("begin ") + action + (values.isEmpty() ? QString() : u'(' + values.join(QLatin1StringView(", ")) + u')')
               + QStringLiteral("; end;");
    }
};

// Collects what runJob needs from the stored attributes. A program takes precedence: once the job
// refers to one, its own JOB_TYPE and JOB_ACTION are not read.
JobAction jobAction(const SchedulerStore &store, const QualifiedName &job)
{
    const QualifiedName program = store.programOf(job);
    if (program.name.isEmpty())
        return {store.get(job, QStringLiteral("JOB_TYPE")).toString().toUpper(), store.get(job, QStringLiteral("JOB_ACTION")).toString(), {}, {}};
    JobAction run{store.get(program, QStringLiteral("PROGRAM_TYPE")).toString().toUpper(),
                  store.get(program, QStringLiteral("PROGRAM_ACTION")).toString(), {}, {}};
    const QString part = QStringLiteral("ARGUMENT");
    // The program's declared count decides how many arguments are passed, not the number of
    // DEFINE_PROGRAM_ARGUMENT calls. When it is not set it reads as 0 and the call has no
    // arguments.
    const int count = store.get(program, QStringLiteral("NUMBER_OF_ARGUMENTS")).toInt();
    for (int position = 1; position <= count; ++position) {
        const QString at = QString::number(position);
        const QVariant value = store.get(job, QStringLiteral("VALUE"), part, at);
        // An invalid value means that the job has no row for this position, so the program's
        // default is used; when that is missing too, the bind is null. With a default of 10 and a
        // job value of 25, the call gets 25.
        run.arguments.insert(QStringLiteral("a%1").arg(position),
                             value.isValid() ? value : store.get(program, QStringLiteral("DEFAULT_VALUE"), part, at));
        // The type is read from the program, not from the copy SET_JOB_ARGUMENT_VALUE leaves on
        // the job.
        run.argumentTypes << store.get(program, QStringLiteral("ARGUMENT_TYPE"), part, at).toString();
    }
    return run;
}

// RUN_JOB: a PL/SQL job runs in the calling session; every run leaves one log row, failed or not.
void runJob(RoutineContext &c)
{
    const SchedulerStore store(c);
    for (const QString &name : listedNames(c.argument(0))) {
        const QualifiedName job = store.existing(name, kJob);
        const JobAction run = jobAction(store, job);
        const QString &type = run.type;
        const QString &action = run.action;
        const QDateTime started = QDateTime::currentDateTime();
        QString status = QStringLiteral("SUCCEEDED");
        QString info;
        // Holds the error until the log row and the counters are written; throwing it at once
        // would skip them.
        std::optional<OracleError> failure;
        try {
            // A bare statement list is wrapped into a block, so "p;" runs as "begin p; end;" and
            // needs its own closing semicolon. Text that already starts with begin or declare, in
            // any case, runs unchanged.
            if (type == u"PLSQL_BLOCK")
                c.execute(action.trimmed().startsWith(QLatin1StringView("begin"), Qt::CaseInsensitive)
                              || action.trimmed().startsWith(QLatin1StringView("declare"), Qt::CaseInsensitive)
                              ? action
                              : QStringLiteral("begin ") + action + QStringLiteral(" end;"));
            else if (type == u"STORED_PROCEDURE")
                c.execute(run.storedProcedureCall(), run.arguments);
        } catch (const OracleError &error) {
            status = QStringLiteral("FAILED");
            info = error.message();
            failure = error;
        }
        // The log row is dated with the start of the run, not its end.
        const QString now = storedDateText(started);
        const qint64 seconds = started.secsTo(QDateTime::currentDateTime());
        // A job without a class is logged under DEFAULT_JOB_CLASS. The duration is built from
        // whole seconds: 75 seconds become "+000 00:01:15".
        execSqlite(store.db(), QStringLiteral("INSERT INTO emu_scheduler_log (LOG_DATE, OWNER, JOB_NAME, JOB_CLASS, OPERATION, STATUS, "
                                              "RUN_DURATION, ADDITIONAL_INFO) VALUES (?, ?, ?, ?, 'RUN', ?, ?, ?)"),
                   {now, job.owner, job.name, store.get(job, QStringLiteral("JOB_CLASS")).toString().isEmpty()
                        ? QVariant(QStringLiteral("DEFAULT_JOB_CLASS")) : store.get(job, QStringLiteral("JOB_CLASS")),
                    status, QStringLiteral("+000 %1").arg(QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"))),
                    info.isEmpty() ? QVariant() : QVariant(info)});
        // A failed run raises only FAILURE_COUNT and a successful one only RUN_COUNT. A counter
        // not yet stored reads as 0, so the first run sets it to 1.
        const QString counter = failure ? QStringLiteral("FAILURE_COUNT") : QStringLiteral("RUN_COUNT");
        store.set(job, counter, store.get(job, counter).toLongLong() + 1);
        store.set(job, QStringLiteral("LAST_START_DATE"), started);
        // The caller sees the job's own error. It also ends the loop, so jobs listed after the
        // failed one are not started.
        if (failure)
            throw *failure;
    }
}

} // namespace

void registerSchedulerPackage(EmulatorDatabase &database)
{
    // Prefixes the package name. It captures by reference, which is fine because it is called only
    // during this registration.
    const auto reg = [&](const char *name, const EmulatedRoutine &routine) {
        database.registerRoutine(QStringLiteral("DBMS_SCHEDULER.") + QLatin1StringView(name), routine);
    };
    // The order of the names is the order of the positional arguments, and the names are also the
    // attributes under which creator stores the values. Renaming one here changes what the readers
    // of that attribute have to ask for.
    reg("CREATE_JOB", creator(kJob, parameterNames("JOB_NAME JOB_TYPE JOB_ACTION NUMBER_OF_ARGUMENTS START_DATE REPEAT_INTERVAL END_DATE "
                                           "JOB_CLASS ENABLED AUTO_DROP COMMENTS CREDENTIAL_NAME DESTINATION_NAME PROGRAM_NAME "
                                           "SCHEDULE_NAME JOB_STYLE EVENT_CONDITION QUEUE_SPEC")));
    reg("CREATE_PROGRAM", creator(kProgram, parameterNames("PROGRAM_NAME PROGRAM_TYPE PROGRAM_ACTION NUMBER_OF_ARGUMENTS ENABLED COMMENTS")));
    reg("CREATE_SCHEDULE", creator(kSchedule, parameterNames("SCHEDULE_NAME START_DATE REPEAT_INTERVAL END_DATE COMMENTS")));
    reg("CREATE_EVENT_SCHEDULE", creator(kSchedule, parameterNames("SCHEDULE_NAME START_DATE EVENT_CONDITION QUEUE_SPEC END_DATE COMMENTS")));
    reg("CREATE_WINDOW", creator(kWindow, parameterNames("WINDOW_NAME RESOURCE_PLAN START_DATE REPEAT_INTERVAL END_DATE DURATION "
                                                 "WINDOW_PRIORITY COMMENTS SCHEDULE_NAME")));
    reg("CREATE_CHAIN", creator(kChain, parameterNames("CHAIN_NAME RULE_SET_NAME EVALUATION_INTERVAL COMMENTS")));
    reg("CREATE_JOB_CLASS", creator(kJobClass, parameterNames("JOB_CLASS_NAME RESOURCE_CONSUMER_GROUP SERVICE LOGGING_LEVEL LOG_HISTORY COMMENTS"),
                                    [](const SchedulerStore &store, const QualifiedName &jobClass) {
                                        // Argument 3 is LOGGING_LEVEL. The generic loop has
                                        // already stored it as given, for example 128, and this
                                        // replaces it with the word FAILED RUNS.
                                        if (!plsql::isNull(store.context().argument(3)))
                                            store.set(jobClass, QStringLiteral("LOGGING_LEVEL"), loggingLevel(store.context().argument(3)));
                                    }));
    // Window groups are groups of the kind WINDOW, owned by SYS like their windows.
    database.registerRoutine(QStringLiteral("DBMS_SCHEDULER.CREATE_WINDOW_GROUP"),
                             emulatedProcedure(parameterNames("GROUP_NAME WINDOW_LIST COMMENTS"), {false, false, false}, [](RoutineContext &c) {
                                 const SchedulerStore store(c);
                                 const QualifiedName group = objectNameArgument(c.argument(0), kSys);
                                 store.create(group, kGroup);
                                 store.set(group, QStringLiteral("GROUP_TYPE"), QStringLiteral("WINDOW"));
                                 store.set(group, QStringLiteral("COMMENTS"), c.argument(2));
                                 // Members come after create, so a name that is already taken
                                 // raises its error before any member row is written.
                                 addMembers(store, group, c.argument(1));
                             }));
    reg("CREATE_GROUP", emulatedProcedure(parameterNames("GROUP_NAME GROUP_TYPE MEMBER COMMENTS"), {false, false, false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QString groupType = c.argument(1).toString().toUpper();
            // A group of windows belongs to SYS, as with CREATE_WINDOW_GROUP; any other goes to
            // the caller's schema. The type is upper-cased first so that the comparison ignores
            // the caller's case.
            const QualifiedName group = objectNameArgument(c.argument(0), groupType == u"WINDOW" ? kSys : c.session().schema());
            store.create(group, kGroup);
            store.set(group, QStringLiteral("GROUP_TYPE"), groupType);
            store.set(group, QStringLiteral("COMMENTS"), c.argument(3));
            addMembers(store, group, c.argument(2));
        }));
    reg("ADD_GROUP_MEMBER", memberChange(true, false));
    reg("REMOVE_GROUP_MEMBER", memberChange(false, false));
    reg("ADD_WINDOW_GROUP_MEMBER", memberChange(true, true));
    reg("REMOVE_WINDOW_GROUP_MEMBER", memberChange(false, true));
    reg("DROP_JOB", dropper(kJob, parameterNames("JOB_NAME FORCE DEFER COMMIT_SEMANTICS")));
    reg("DROP_PROGRAM", dropper(kProgram, parameterNames("PROGRAM_NAME FORCE")));
    reg("DROP_SCHEDULE", dropper(kSchedule, parameterNames("SCHEDULE_NAME FORCE")));
    reg("DROP_WINDOW", dropper(kWindow, parameterNames("WINDOW_NAME FORCE")));
    reg("DROP_CHAIN", dropper(kChain, parameterNames("CHAIN_NAME FORCE")));
    reg("DROP_JOB_CLASS", dropper(kJobClass, parameterNames("JOB_CLASS_NAME FORCE")));
    reg("DROP_GROUP", dropper(kGroup, parameterNames("GROUP_NAME FORCE")));
    database.registerRoutine(QStringLiteral("DBMS_SCHEDULER.DROP_WINDOW_GROUP"),
                             emulatedProcedure(parameterNames("GROUP_NAME FORCE"), {false, false}, [](RoutineContext &c) {
                                 const SchedulerStore store(c);
                                 for (const QString &name : listedNames(c.argument(0)))
                                     store.drop(store.find(name).first, kGroup);
                             }));
    reg("DEFINE_PROGRAM_ARGUMENT",
        emulatedProcedure(parameterNames("PROGRAM_NAME ARGUMENT_POSITION ARGUMENT_NAME ARGUMENT_TYPE DEFAULT_VALUE OUT_ARGUMENT"),
                          QList<bool>(6, false), [](RoutineContext &c) {
                              const SchedulerStore store(c);
                              const QualifiedName program = store.existing(c.argument(0), kProgram);
                              // Going through an integer gives the position one spelling, such as
                              // "2", which is the key that jobAction builds when it looks the
                              // argument up.
                              const QString position = QString::number(c.argument(1).toInt());
                              const QString part = QStringLiteral("ARGUMENT");
                              // Clearing the position first makes a second definition replace the
                              // argument as a whole.
                              store.dropPart(program, part, position);
                              store.set(program, QStringLiteral("ARGUMENT_POSITION"), position, part, position);
                              store.set(program, QStringLiteral("ARGUMENT_NAME"),
                                        plsql::isNull(c.argument(2)) ? QVariant() : QVariant(c.argument(2).toString().toUpper()), part, position);
                              store.set(program, QStringLiteral("ARGUMENT_TYPE"), c.argument(3), part, position);
                              store.set(program, QStringLiteral("DEFAULT_VALUE"), c.argument(4), part, position);
                              // A flag that was not given is stored as FALSE, so the attribute is
                              // there for each defined argument.
                              store.set(program, QStringLiteral("OUT_ARGUMENT"), plsql::isNull(c.argument(5)) ? QVariant(false) : c.argument(5), part,
                                        position);
                          }));
    reg("DROP_PROGRAM_ARGUMENT", emulatedProcedure(parameterNames("PROGRAM_NAME ARGUMENT_POSITION"), {false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            store.dropPart(store.existing(c.argument(0), kProgram), QStringLiteral("ARGUMENT"), QString::number(c.argument(1).toInt()));
        }));
    reg("SET_JOB_ARGUMENT_VALUE",
        emulatedProcedure(parameterNames("JOB_NAME ARGUMENT_POSITION ARGUMENT_VALUE"), {false, false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QualifiedName job = store.existing(c.argument(0), kJob);
            const QString position = QString::number(c.argument(1).toInt());
            const QString part = QStringLiteral("ARGUMENT");
            store.set(job, QStringLiteral("ARGUMENT_POSITION"), position, part, position);
            // A null value removes the row, after which a run uses the program's default again.
            store.set(job, QStringLiteral("VALUE"), c.argument(2), part, position);
            // The job's argument is its program's: its name and type show with the value.
            const QualifiedName program = store.programOf(job);
            // The name and type are copied as they are at this moment; a later change to the
            // program's argument does not reach the copy. Without a program there is nothing to
            // copy.
            if (!program.name.isEmpty()) {
                for (const char *attribute : {"ARGUMENT_NAME", "ARGUMENT_TYPE"})
                    store.set(job, QString::fromLatin1(attribute), store.get(program, QString::fromLatin1(attribute), part, position), part, position);
            }
        }));
    reg("DEFINE_CHAIN_STEP", emulatedProcedure(parameterNames("CHAIN_NAME STEP_NAME PROGRAM_NAME"), {false, false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QualifiedName chain = store.existing(c.argument(0), kChain);
            const QString step = objectNameArgument(c.argument(1), chain.owner).name;
            const QualifiedName program = objectNameArgument(c.argument(2), c.session().schema());
            store.dropPart(chain, QStringLiteral("STEP"), step);
            store.setReference(chain, "PROGRAM", c.argument(2), QStringLiteral("STEP"), step);
            // The kind is settled when the step is defined: it is SUBCHAIN only if a chain of that
            // name already exists, and PROGRAM otherwise. A subchain therefore has to be created
            // before the step that uses it.
            store.set(chain, QStringLiteral("STEP_TYPE"),
                      CatalogObjects::exists(store.db(), program, kChain) ? QStringLiteral("SUBCHAIN") : QStringLiteral("PROGRAM"),
                      QStringLiteral("STEP"), step);
        }));
    reg("DEFINE_CHAIN_EVENT_STEP",
        emulatedProcedure(parameterNames("CHAIN_NAME STEP_NAME EVENT_SCHEDULE_NAME TIMEOUT"), {false, false, false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QualifiedName chain = store.existing(c.argument(0), kChain);
            const QString step = objectNameArgument(c.argument(1), chain.owner).name;
            // A step may have been defined as a program step before; clearing it keeps the old
            // program reference from remaining beside the event schedule.
            store.dropPart(chain, QStringLiteral("STEP"), step);
            store.setReference(chain, "EVENT_SCHEDULE", c.argument(2), QStringLiteral("STEP"), step);
            store.set(chain, QStringLiteral("TIMEOUT"), c.argument(3), QStringLiteral("STEP"), step);
            store.set(chain, QStringLiteral("STEP_TYPE"), QStringLiteral("EVENT_SCHEDULE"), QStringLiteral("STEP"), step);
        }));
    reg("DEFINE_CHAIN_RULE",
        emulatedProcedure(parameterNames("CHAIN_NAME CONDITION ACTION RULE_NAME COMMENTS"), QList<bool>(5, false), [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QualifiedName chain = store.existing(c.argument(0), kChain);
            QString rule = plsql::isNull(c.argument(3)) ? QString() : objectNameArgument(c.argument(3), chain.owner).name;
            if (rule.isEmpty()) {
                // Each rule with a condition counts once, over all chains, so with three stored
                // the generated name is SCHED_RULE$4. The count has to be taken before the new
                // rule is written.
                const qint64 next = selectSqliteValue(store.db(), QStringLiteral("SELECT COUNT(*) + 1 FROM emu_scheduler_attributes "
                                                                                 "WHERE PART_TYPE = 'RULE' AND ATTRIBUTE = 'CONDITION'"))
                                        .toLongLong();
                rule = QStringLiteral("SCHED_RULE$%1").arg(next);
            }
            const QString part = QStringLiteral("RULE");
            store.dropPart(chain, part, rule);
            store.set(chain, QStringLiteral("CONDITION"), c.argument(1), part, rule);
            store.set(chain, QStringLiteral("ACTION"), c.argument(2), part, rule);
            store.set(chain, QStringLiteral("COMMENTS"), c.argument(4), part, rule);
        }));
    // Registers DROP_CHAIN_STEP and DROP_CHAIN_RULE, which differ only in the kind of part. The
    // kind is captured by value because the loop's variable is gone when the routine runs.
    for (const char *part : {"STEP", "RULE"}) {
        const QString partType = QString::fromLatin1(part);
        reg(QByteArray("DROP_CHAIN_").append(part).constData(),
            emulatedProcedure({QStringLiteral("CHAIN_NAME"), partType + QStringLiteral("_NAME"), QStringLiteral("FORCE")}, {false, false, false},
                              [partType](RoutineContext &c) {
                                  const SchedulerStore store(c);
                                  const QualifiedName chain = store.existing(c.argument(0), kChain);
                                  for (const QString &name : listedNames(c.argument(1)))
                                      store.dropPart(chain, partType, objectNameArgument(name, chain.owner).name);
                              }));
    }
    reg("ALTER_CHAIN", emulatedProcedure(parameterNames("CHAIN_NAME STEP_NAME ATTRIBUTE VALUE"), QList<bool>(4, false), [](RoutineContext &c) {
            const SchedulerStore store(c);
            const QualifiedName chain = store.existing(c.argument(0), kChain);
            // Applies one attribute to each listed step; set upper-cases its name, and a null
            // value removes it.
            for (const QString &step : listedNames(c.argument(1)))
                store.set(chain, c.argument(2).toString(), c.argument(3), QStringLiteral("STEP"), objectNameArgument(step, chain.owner).name);
        }));
    // VALUE2 is declared so that calls passing it are accepted, but it is not read.
    reg("SET_ATTRIBUTE", emulatedProcedure(parameterNames("NAME ATTRIBUTE VALUE VALUE2"), QList<bool>(4, false), [](RoutineContext &c) {
            setAttribute(c, false);
        }));
    reg("SET_ATTRIBUTE_NULL", emulatedProcedure(parameterNames("NAME ATTRIBUTE"), {false, false}, [](RoutineContext &c) { setAttribute(c, true); }));
    reg("ENABLE", emulatedProcedure(parameterNames("NAME COMMIT_SEMANTICS"), {false, false}, [](RoutineContext &c) { setEnabled(c, true); }));
    reg("DISABLE", emulatedProcedure(parameterNames("NAME FORCE COMMIT_SEMANTICS"), {false, false, false}, [](RoutineContext &c) { setEnabled(c, false); }));
    reg("RUN_JOB", emulatedProcedure(parameterNames("JOB_NAME USE_CURRENT_SESSION"), {false, false}, runJob));
    // RUN_JOB returns only when the job has ended, so this just checks that each listed job exists
    // and raises ORA-27476 otherwise.
    reg("STOP_JOB", emulatedProcedure(parameterNames("JOB_NAME FORCE COMMIT_SEMANTICS"), {false, false, false}, [](RoutineContext &c) {
            const SchedulerStore store(c);
            for (const QString &name : listedNames(c.argument(0)))
                store.existing(name, kJob);
        }));
    // These numbers have to agree with the cases in loggingLevel, which turns them into the stored
    // words; 64 is covered by its default.
    const std::pair<const char *, int> loggingLevels[] = {{"LOGGING_OFF", 0}, {"LOGGING_RUNS", 64}, {"LOGGING_FAILED_RUNS", 128}, {"LOGGING_FULL", 256}};
    for (const auto &[name, value] : loggingLevels)
        reg(name, emulatedConstant(value));
}
