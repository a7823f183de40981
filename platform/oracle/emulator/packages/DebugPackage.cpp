/*
 * Lets one emulated session debug PL/SQL running in another, by registering the DBMS_DEBUG
 * specification and a native handler for its calls. The target session asks for an id with
 * INITIALIZE and turns debugging on; the debugger session attaches by that id, waits for a stop,
 * then inspects, sets breakpoints and resumes. Each session's SessionTracer holds its side of
 * this: its own debug target, or the rendezvous it is attached to. Work that needs the stopped
 * program goes through onTarget, which hands a function over under a deadline. Failures such as a
 * missing target mostly come back as result codes, not as raised errors.
 */
#include "platform/oracle/emulator/packages/DebugPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/DebugFrames.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/plsql/SessionTracer.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <map>
#include <optional>
#include <set>

namespace {

namespace debug = plsql::debug;

// Serves both to register the specification and to find the compiled package again in
// defaultTimeout, so the two stay in step. The handlers spell out "DBMS_DEBUG." in their own
// names, so a change here has to be repeated there.
const QString DebugPackageName = QStringLiteral("DBMS_DEBUG");
// Has to match the package name written inside kResultsType, since the two are registered together
// as one supplied specification.
const QString ResultsTypeName = QStringLiteral("DBMS_DEBUG_VC2COLL");

// The package's types and numbers; its subprograms are the handlers below.
const char *const kSpecification = R"(PACKAGE dbms_debug AS
  TYPE program_info IS RECORD (
    namespace BINARY_INTEGER,
    name VARCHAR2(128),
    owner VARCHAR2(128),
    dblink VARCHAR2(128),
    line# BINARY_INTEGER,
    libunittype BINARY_INTEGER,
    entrypointname VARCHAR2(128));
  TYPE runtime_info IS RECORD (
    line# BINARY_INTEGER,
    terminated BINARY_INTEGER,
    breakpoint BINARY_INTEGER,
    stackdepth BINARY_INTEGER,
    interpreterdepth BINARY_INTEGER,
    reason BINARY_INTEGER,
    program program_info,
    oer PLS_INTEGER);
  TYPE breakpoint_info IS RECORD (
    name VARCHAR2(128),
    owner VARCHAR2(128),
    dblink VARCHAR2(128),
    line# BINARY_INTEGER,
    libunittype BINARY_INTEGER,
    status BINARY_INTEGER);
  TYPE breakpoint_table IS TABLE OF breakpoint_info INDEX BY BINARY_INTEGER;
  TYPE backtrace_table IS TABLE OF program_info INDEX BY BINARY_INTEGER;
  TYPE index_table IS TABLE OF BINARY_INTEGER INDEX BY BINARY_INTEGER;
  TYPE vc2_table IS TABLE OF VARCHAR2(90) INDEX BY BINARY_INTEGER;

  default_timeout BINARY_INTEGER := 3600;

  namespace_cursor CONSTANT BINARY_INTEGER := 0;
  namespace_pkgspec_or_toplevel CONSTANT BINARY_INTEGER := 1;
  namespace_pkg_body CONSTANT BINARY_INTEGER := 2;
  namespace_trigger CONSTANT BINARY_INTEGER := 3;
  namespace_none CONSTANT BINARY_INTEGER := 255;

  libunittype_cursor CONSTANT BINARY_INTEGER := 0;
  libunittype_procedure CONSTANT BINARY_INTEGER := 7;
  libunittype_function CONSTANT BINARY_INTEGER := 8;
  libunittype_package CONSTANT BINARY_INTEGER := 9;
  libunittype_package_body CONSTANT BINARY_INTEGER := 11;
  libunittype_trigger CONSTANT BINARY_INTEGER := 12;
  libunittype_unknown CONSTANT BINARY_INTEGER := -1;

  break_exception CONSTANT PLS_INTEGER := 2;
  break_any_call CONSTANT PLS_INTEGER := 12;
  break_return CONSTANT PLS_INTEGER := 16;
  break_next_line CONSTANT PLS_INTEGER := 32;
  break_any_return CONSTANT PLS_INTEGER := 512;
  break_handler CONSTANT PLS_INTEGER := 2048;
  abort_execution CONSTANT PLS_INTEGER := 8192;

  info_getstackdepth CONSTANT PLS_INTEGER := 2;
  info_getbreakpoint CONSTANT PLS_INTEGER := 4;
  info_getlineinfo CONSTANT PLS_INTEGER := 8;
  info_getoerinfo CONSTANT PLS_INTEGER := 32;

  reason_none CONSTANT BINARY_INTEGER := 0;
  reason_interpreter_starting CONSTANT BINARY_INTEGER := 2;
  reason_breakpoint CONSTANT BINARY_INTEGER := 3;
  reason_enter CONSTANT BINARY_INTEGER := 6;
  reason_return CONSTANT BINARY_INTEGER := 7;
  reason_finish CONSTANT BINARY_INTEGER := 8;
  reason_line CONSTANT BINARY_INTEGER := 9;
  reason_interrupt CONSTANT BINARY_INTEGER := 10;
  reason_exception CONSTANT BINARY_INTEGER := 11;
  reason_exit CONSTANT BINARY_INTEGER := 15;
  reason_handler CONSTANT BINARY_INTEGER := 16;
  reason_timeout CONSTANT BINARY_INTEGER := 17;
  reason_instantiate CONSTANT BINARY_INTEGER := 20;
  reason_abort CONSTANT BINARY_INTEGER := 21;
  reason_knl_exit CONSTANT BINARY_INTEGER := 25;

  success CONSTANT BINARY_INTEGER := 0;
  error_bogus_frame CONSTANT BINARY_INTEGER := 1;
  error_no_debug_info CONSTANT BINARY_INTEGER := 2;
  error_no_such_object CONSTANT BINARY_INTEGER := 3;
  error_unknown_type CONSTANT BINARY_INTEGER := 4;
  error_illegal_value CONSTANT BINARY_INTEGER := 5;
  error_illegal_null CONSTANT BINARY_INTEGER := 6;
  error_value_malformed CONSTANT BINARY_INTEGER := 7;
  error_other CONSTANT BINARY_INTEGER := 8;
  error_name_incomplete CONSTANT BINARY_INTEGER := 11;
  error_illegal_line CONSTANT BINARY_INTEGER := 12;
  error_no_such_breakpt CONSTANT BINARY_INTEGER := 13;
  error_idle_breakpt CONSTANT BINARY_INTEGER := 14;
  error_stale_breakpt CONSTANT BINARY_INTEGER := 15;
  error_bad_handle CONSTANT BINARY_INTEGER := 16;
  error_unimplemented CONSTANT BINARY_INTEGER := 17;
  error_indexed_table CONSTANT BINARY_INTEGER := 18;
  error_illegal_index CONSTANT BINARY_INTEGER := 19;
  error_deferred CONSTANT BINARY_INTEGER := 27;
  error_exception CONSTANT BINARY_INTEGER := 28;
  error_communication CONSTANT BINARY_INTEGER := 29;
  error_timeout CONSTANT BINARY_INTEGER := 31;
  error_nullvalue CONSTANT BINARY_INTEGER := 32;
  error_nullcollection CONSTANT BINARY_INTEGER := 40;

  breakpoint_status_unused CONSTANT BINARY_INTEGER := 0;
  breakpoint_status_active CONSTANT BINARY_INTEGER := 1;
  breakpoint_status_disabled CONSTANT BINARY_INTEGER := 4;
  breakpoint_status_remote CONSTANT BINARY_INTEGER := 8;

  retry_on_timeout CONSTANT BINARY_INTEGER := 0;
  continue_on_timeout CONSTANT BINARY_INTEGER := 1;
  nodebug_on_timeout CONSTANT BINARY_INTEGER := 2;
  abort_on_timeout CONSTANT BINARY_INTEGER := 3;
END dbms_debug;)";

// The schema-level collection EXECUTE hands a query's rows back in, as a specification of its one type.
const char *const kResultsType = "PACKAGE dbms_debug_vc2coll AS TYPE dbms_debug_vc2coll IS TABLE OF VARCHAR2(1000); END;";

// --- values of the package's records

void setField(QVariant &record, const QString &field, const QVariant &value)
{
    // Changes the record inside the caller's QVariant, so a caller that wants the original kept
    // must pass a copy, as programInfo and runtimeInfo do by taking theirs by value.
    PlsqlRecord *fields = plsql::recordOf(record);
    // A value that is no record, or a record without the field, is left alone without an error.
    // programInfo depends on this: it also fills breakpoint_info rows, which have no NAMESPACE
    // field.
    const int index = fields ? fields->indexOf(field) : -1;
    if (index >= 0)
        fields->values[index] = value;
}

// The reading counterpart of setField: an absent field, or a value that is no record, gives an
// invalid QVariant, which callers then see as 0 or an empty string.
QVariant fieldOf(const QVariant &record, const QString &field)
{
    // Only a borrowed pointer into the record; the value is copied out before returning, so the
    // result does not depend on the record's lifetime.
    const PlsqlRecord *fields = plsql::recordOf(record);
    const int index = fields ? fields->indexOf(field) : -1;
    return index >= 0 ? fields->values.at(index) : QVariant();
}

// A program_info record for the unit, shaped as `record` is.
QVariant programInfo(QVariant record, const plsql::DebugUnit &unit, int line)
{
    // Dropped without effect when the record is a breakpoint_info, which carries the unit type but
    // no namespace.
    setField(record, QStringLiteral("NAMESPACE"), unit.nameSpace);
    // An empty name or owner is stored as null, in keeping with Oracle, where an empty VARCHAR2 is
    // null. PL/SQL code can then test it with IS NULL.
    setField(record, QStringLiteral("NAME"), unit.name.isEmpty() ? QVariant() : QVariant(unit.name));
    setField(record, QStringLiteral("OWNER"), unit.owner.isEmpty() ? QVariant() : QVariant(unit.owner));
    setField(record, QStringLiteral("DBLINK"), QVariant());
    setField(record, QStringLiteral("LINE#"), line);
    setField(record, QStringLiteral("LIBUNITTYPE"), unit.libunitType);
    // ENTRYPOINTNAME is not written here, so it keeps whatever the record passed in had.
    return record;
}

// The reverse of programInfo, for handles the debugger passes in. An absent NAMESPACE becomes 0,
// and absent names become empty strings. The library unit type is not read from the record:
// SET_BREAKPOINT works it out with libunitTypeOf, so a caller's LIBUNITTYPE has no influence.
plsql::DebugUnit unitOf(const QVariant &programInfo)
{
    plsql::DebugUnit unit;
    unit.nameSpace = fieldOf(programInfo, QStringLiteral("NAMESPACE")).toInt();
    unit.owner = fieldOf(programInfo, QStringLiteral("OWNER")).toString();
    unit.name = fieldOf(programInfo, QStringLiteral("NAME")).toString();
    return unit;
}

// Fills a copy of the caller's RUN_INFO from a stop. The record passed in supplies the shape,
// including the nested PROGRAM record, so it has to be the actual argument and not an empty value.
// Fields not set here keep their incoming values.
QVariant runtimeInfo(QVariant record, const plsql::DebugStop &stop)
{
    setField(record, QStringLiteral("LINE#"), stop.line);
    setField(record, QStringLiteral("TERMINATED"), stop.terminated ? 1 : 0);
    setField(record, QStringLiteral("BREAKPOINT"), stop.breakpoint);
    setField(record, QStringLiteral("STACKDEPTH"), stop.stackDepth);
    // Stops come only in the outermost interpreter: PL/SQL entered from SQL runs through.
    setField(record, QStringLiteral("INTERPRETERDEPTH"), 0);
    setField(record, QStringLiteral("REASON"), stop.reason);
    // The nested record is taken out, filled as a copy and put back; filling the copy alone would
    // leave RUN_INFO unchanged. The line is given twice, once in LINE# of the outer record and
    // once in that of PROGRAM.
    setField(record, QStringLiteral("PROGRAM"), programInfo(fieldOf(record, QStringLiteral("PROGRAM")), stop.unit, stop.line));
    return record;
}

// A collection like `table`, emptied, with `elements` by their keys.
QVariant collectionWith(QVariant table, const std::map<PlsqlKey, QVariant> &elements)
{
    // Anything but a collection is handed back as it came, so a handler can pass the result
    // straight to setArgument without a check of its own.
    PlsqlCollection *collection = plsql::collectionOf(table);
    if (!collection)
        return table;
    // Replaces the whole map, so entries the caller had in the table before the call do not
    // survive among the new ones.
    collection->elements = elements;
    collection->extent = qint64(elements.size());
    // Set for an empty result too, so that finding nothing still gives a constructed collection
    // with no elements.
    collection->constructed = true;
    return table;
}

// The value a new element of the table starts from. For a table of records it supplies the record
// with its fields, which programInfo needs because setField can fill fields but not add them.
QVariant elementInitial(const QVariant &table)
{
    const PlsqlCollection *collection = plsql::collectionOf(table);
    return collection ? collection->elementInitial : QVariant();
}

// --- the two sides

plsql::SessionTracer &tracerOf(const RoutineContext &context)
{
    // Goes by the calling session, so the same helper reaches the target's tracer in the target's
    // calls and the debugger's tracer in the debugger's calls.
    return plsql::sessionTracer(context.session());
}

// Every call that uses this runs initializeDebugTarget, so DEBUG_ON or SET_TIMEOUT_BEHAVIOUR also
// works before INITIALIZE. It relies on an existing target being kept: a fresh one each time would
// lose the timeout and behaviour set earlier.
plsql::DebugTarget &targetOf(const RoutineContext &context)
{
    return tracerOf(context).initializeDebugTarget();
}

// DEFAULT_TIMEOUT as the session set it.
int defaultTimeout(EmulatorSession &session)
{
    // DEFAULT_TIMEOUT is a package variable, not a constant, so its current value lives in the
    // session's package state. The specification gives just the slot where it is kept; the
    // constant is the fallback when the package or the symbol is not found.
    const auto unit = plsql::sessionUnits(session).unit(QStringLiteral("SYS"), DebugPackageName, true);
    const plsql::Symbol *symbol = unit ? unit->spec->scope->findHere(QStringLiteral("DEFAULT_TIMEOUT")) : nullptr;
    if (!symbol)
        return debug::DefaultTimeoutSeconds;
    // Reading package state takes a Runtime, and that takes a list of binds, though none are used.
    // The list is declared first so that it outlives the runtime.
    std::vector<BindValue> noBinds;
    plsql::Runtime runtime(session, noBinds);
    const plsql::Frame *state = plsql::sessionUnits(session).packageFrame(runtime, unit);
    const QVariant seconds = state->slots.at(size_t(symbol->slot));
    // A session may assign null to the variable, and then the built-in default applies instead of
    // a conversion of null.
    return plsql::isNull(seconds) ? debug::DefaultTimeoutSeconds : int(plsql::toInteger(seconds));
}

// An absolute time by the database's clock, not a duration, worked out anew for each call. A
// debugger that sets DEFAULT_TIMEOUT to 60 therefore waits until now plus 60 seconds from its next
// call on.
plsql::DebugRendezvous::Deadline debuggerDeadline(EmulatorSession &session)
{
    return session.database().clock().now() + std::chrono::seconds(defaultTimeout(session));
}

// Runs `work` on the attached target's thread while it waits (a read of its frames alone, on this
// thread while it waits idle); the code when that cannot be.
int onTarget(const RoutineContext &context, const std::function<int(plsql::DebugTarget &)> &work, bool framesRead = false)
{
    // The attachment belongs to the calling debugger's tracer. With none there is nobody to wait
    // for, so the call gives the timeout code at once instead of waiting out the deadline.
    plsql::DebugRendezvous *target = tracerOf(context).attachedTarget();
    if (!target)
        return debug::Timeout;
    // Starts as a timeout and is overwritten only if the work runs.
    int result = debug::Timeout;
    // Adapts work that returns a code to the rendezvous's Work type by storing the code in a
    // local. It refers to that local and to the handler's own variables, so it must not run after
    // this function has returned.
    const plsql::DebugRendezvous::Work run = [&](plsql::DebugTarget &t) { result = work(t); };
    const auto deadline = debuggerDeadline(context.session());
    // Pass framesRead only for work that does nothing but read the stopped frames. Work that runs
    // code or changes state, such as EXECUTE or SET_VALUE, leaves it false and so takes the
    // runOnTarget path.
    const bool served = framesRead ? target->readStopped(context.session(), run, deadline)
                                   : target->runOnTarget(context.session(), run, deadline);
    // The work's own code counts only when the rendezvous says it was served. A BogusFrame from
    // the work thus reaches the debugger as it is, while an unserved request becomes a timeout.
    return served ? result : int(debug::Timeout);
}

// Tells a package from a standalone procedure or function, which share one namespace number. A
// package body is found by its PACKAGE row, since bodies are not among the types searched. Callers
// take an empty string to mean that no such unit is stored.
QString storedUnitType(EmulatorSession &session, const plsql::DebugUnit &unit)
{
    return selectSqliteValue(session.database().handle(),
                             QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                            "AND OBJECT_TYPE IN ('PACKAGE', 'PROCEDURE', 'FUNCTION')"),
                             {unit.owner, unit.name})
        .toString();
}

// The library unit type of the code a namespace of a unit holds.
int libunitTypeOf(EmulatorSession &session, const plsql::DebugUnit &unit)
{
    // The namespace settles the type for bodies and triggers; only the shared namespace of
    // specifications and top-level units needs a look in the dictionary.
    switch (unit.nameSpace) {
    case debug::NamespacePackageBody:
        return debug::LibunitPackageBody;
    case debug::NamespaceTrigger:
        return debug::LibunitTrigger;
    case debug::NamespacePackageSpecOrTopLevel: {
        const QString type = storedUnitType(session, unit);
        // A unit that is not stored also ends up as a procedure here. For a breakpoint this does
        // no harm, because statementLines then gives an empty set and the request is refused.
        return type == u"PACKAGE" ? debug::LibunitPackage : type == u"FUNCTION" ? debug::LibunitFunction : debug::LibunitProcedure;
    }
    default:
        return debug::LibunitCursor;
    }
}

// The lines where the unit's code may stop; nothing when any line will do (a block, a trigger).
std::optional<std::set<int>> statementLines(EmulatorSession &session, const plsql::DebugUnit &unit)
{
    // No value and an empty set mean opposite things to SET_BREAKPOINT: no value lets every line
    // through, an empty set refuses every line.
    if (unit.nameSpace != debug::NamespacePackageSpecOrTopLevel && unit.nameSpace != debug::NamespacePackageBody)
        return std::nullopt;
    const QString type = storedUnitType(session, unit);
    const bool package = type == u"PACKAGE";
    // The lookup needs to be told whether the name is a package, hence the dictionary query first.
    // An unknown type skips it altogether.
    const auto compiled = type.isEmpty() ? nullptr : plsql::sessionUnits(session).unit(unit.owner, unit.name, package);
    if (!compiled)
        return std::set<int>();
    // Body and specification number their lines separately, so the namespace picks which one is
    // checked. A standalone procedure or function has its code in spec. A package without a body
    // gives an empty set, so no line of its body can take a breakpoint.
    const plsql::ParsedUnit *code = unit.nameSpace == debug::NamespacePackageBody ? compiled->body.get() : compiled->spec.get();
    return code ? code->statementLines : std::set<int>();
}

// --- the target's calls

void registerTargetCalls(EmulatorDatabase &database)
{
    // The two lists in a registration run in parallel: the flag at a position marks the argument
    // of that position as one the handler writes back. The same positions are used by argument()
    // and setArgument(), so adding or moving a name means changing the flags and the indexes with
    // it.
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.INITIALIZE"),
                             {{QStringLiteral("DEBUG_SESSION_ID"), QStringLiteral("DIAGNOSTICS")}, {false, false}, false, [](RoutineContext &c) {
                                  // The id is the one link between the two sessions: the debugger
                                  // passes it to ATTACH_SESSION, which looks the rendezvous up by
                                  // it.
                                  return QVariant(targetOf(c).rendezvous().id());
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.DEBUG_ON"),
                             {{QStringLiteral("NO_CLIENT_SIDE_PLSQL_ENGINE"), QStringLiteral("IMMEDIATE")}, {false, false}, false,
                              [](RoutineContext &c) {
                                  // The timeout is copied into the target before debugging goes
                                  // on, so it is in place from the start. A later change to
                                  // DEFAULT_TIMEOUT in this session takes effect here with the
                                  // next DEBUG_ON, unlike the debugger's side, which reads it for
                                  // each call.
                                  targetOf(c).setTimeoutSeconds(defaultTimeout(c.session()));
                                  tracerOf(c).setDebugOn(true);
                                  return QVariant();
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.DEBUG_OFF"), {{}, {}, false, [](RoutineContext &c) {
                                 // Uses the tracer directly, so turning debugging off does not set
                                 // up a debug target in a session that has none.
                                 tracerOf(c).setDebugOn(false);
                                 return QVariant();
                             }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.SET_TIMEOUT_BEHAVIOUR"), {{QStringLiteral("BEHAVIOUR")}, {false}, false, [](RoutineContext &c) {
                                 targetOf(c).setTimeoutBehaviour(int(plsql::toInteger(c.argument(0))));
                                 return QVariant();
                             }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.GET_TIMEOUT_BEHAVIOUR"), {{}, {}, false, [](RoutineContext &c) {
                                 return QVariant(targetOf(c).timeoutBehaviour());
                             }});
}

// --- the debugger's calls

void registerRunControl(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.ATTACH_SESSION"),
                             {{QStringLiteral("DEBUG_SESSION_ID"), QStringLiteral("DIAGNOSTICS")}, {false, false}, false, [](RoutineContext &c) {
                                  // An id that find does not know ends the current attachment
                                  // instead of keeping the old one, so later calls cannot reach a
                                  // previous target by mistake. They then report a timeout or an
                                  // unknown breakpoint.
                                  if (auto target = plsql::DebugRendezvous::find(c.argument(0).toString()))
                                      tracerOf(c).attach(std::move(target));
                                  else
                                      tracerOf(c).detach();
                                  return QVariant();
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.DETACH_SESSION"), {{}, {}, false, [](RoutineContext &c) {
                                 tracerOf(c).detach();
                                 return QVariant();
                             }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.SYNCHRONIZE"),
                             {{QStringLiteral("RUN_INFO"), QStringLiteral("INFO_REQUESTED")}, {true, false}, false, [](RoutineContext &c) {
                                  plsql::DebugRendezvous *target = tracerOf(c).attachedTarget();
                                  // Waits for a stop without resuming the target, so this is the
                                  // call to make first after attaching; CONTINUE is for going on
                                  // from a stop. Without a target there is no wait.
                                  const auto stop = target ? target->awaitStop(c.session(), debuggerDeadline(c.session())) : std::nullopt;
                                  // RUN_INFO is written only after a real stop. On a timeout the
                                  // caller keeps the record it passed, so the result code has to
                                  // be checked before the record is read.
                                  if (!stop)
                                      return QVariant(debug::Timeout);
                                  c.setArgument(0, runtimeInfo(c.argument(0), *stop));
                                  return QVariant(debug::Success);
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.CONTINUE"),
                             {{QStringLiteral("RUN_INFO"), QStringLiteral("BREAKFLAGS"), QStringLiteral("INFO_REQUESTED")}, {true, false, false}, false,
                              [](RoutineContext &c) {
                                  plsql::DebugRendezvous *target = tracerOf(c).attachedTarget();
                                  // Null flags mean 0, that is, no break condition asked for.
                                  // Flags combine by adding: break_next_line with break_exception
                                  // is 32 + 2 = 34.
                                  const int flags = plsql::isNull(c.argument(1)) ? 0 : int(plsql::toInteger(c.argument(1)));
                                  // Resumes and then waits in the same call, so one CONTINUE
                                  // covers the run from one stop to the next. The deadline limits
                                  // the wait of the debugger.
                                  const auto stop = target ? target->resume(c.session(), flags, debuggerDeadline(c.session())) : std::nullopt;
                                  if (!stop)
                                      return QVariant(debug::Timeout);
                                  c.setArgument(0, runtimeInfo(c.argument(0), *stop));
                                  return QVariant(debug::Success);
                              }});
}

void registerBreakpoints(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.SET_BREAKPOINT"),
                             {{QStringLiteral("PROGRAM"), QStringLiteral("LINE#"), QStringLiteral("BREAKPOINT#"), QStringLiteral("FUZZY"),
                               QStringLiteral("ITERATIONS")},
                              {false, false, true, false, false},
                              false,
                              [](RoutineContext &c) {
                                  plsql::DebugRendezvous *target = tracerOf(c).attachedTarget();
                                  if (!target)
                                      return QVariant(debug::Timeout);
                                  plsql::DebugBreakpoint breakpoint;
                                  // Filled in order: the unit type depends on the namespace and
                                  // name just read, and the line check below depends on both.
                                  breakpoint.unit = unitOf(c.argument(0));
                                  breakpoint.unit.libunitType = libunitTypeOf(c.session(), breakpoint.unit);
                                  breakpoint.line = int(plsql::toInteger(c.argument(1)));
                                  const auto lines = statementLines(c.session(), breakpoint.unit);
                                  if (lines && !lines->contains(breakpoint.line))
                                      return QVariant(debug::IllegalLine);
                                  c.setArgument(2, target->addBreakpoint(breakpoint));
                                  return QVariant(debug::Success);
                              }});
    // Builds the handler shared by the calls that change one breakpoint by its number. The change
    // is captured by value because the handler is kept after registration, when the parameter is
    // long gone. Without a target the answer is NoSuchBreakpoint, not the timeout other calls
    // give, as no number can then be known.
    const auto byNumber = [](std::function<int(plsql::DebugRendezvous &, int)> change) {
        return EmulatedRoutine{{QStringLiteral("BREAKPOINT")}, {false}, false, [change](RoutineContext &c) {
                                   plsql::DebugRendezvous *target = tracerOf(c).attachedTarget();
                                   if (!target)
                                       return QVariant(debug::NoSuchBreakpoint);
                                   return QVariant(change(*target, int(plsql::toInteger(c.argument(0)))));
                               }};
    };
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.DELETE_BREAKPOINT"),
                             byNumber([](plsql::DebugRendezvous &t, int number) { return t.deleteBreakpoint(number); }));
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.ENABLE_BREAKPOINT"),
                             byNumber([](plsql::DebugRendezvous &t, int number) { return t.enableBreakpoint(number, true); }));
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.DISABLE_BREAKPOINT"),
                             byNumber([](plsql::DebugRendezvous &t, int number) { return t.enableBreakpoint(number, false); }));
    // A table of breakpoint_info by number, or a listing in text.
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.SHOW_BREAKPOINTS"), {{QStringLiteral("LISTING")}, {true}, false, [](RoutineContext &c) {
                                 plsql::DebugRendezvous *target = tracerOf(c).attachedTarget();
                                 // Without a target the map is empty, so the caller gets an
                                 // emptied table or an empty text instead of its old contents.
                                 const auto breakpoints = target ? target->breakpoints() : std::map<int, plsql::DebugBreakpoint>();
                                 const QVariant given = c.argument(0);
                                 // What the caller passed decides the form of the answer, so one
                                 // registration serves both the table and the text variant.
                                 if (plsql::collectionOf(given)) {
                                     std::map<PlsqlKey, QVariant> elements;
                                     for (const auto &[number, breakpoint] : breakpoints) {
                                         // The row starts from the table's element value, a
                                         // breakpoint_info, and programInfo fills the fields it
                                         // shares with program_info. STATUS belongs to
                                         // breakpoint_info alone and is set separately.
                                         QVariant info = programInfo(elementInitial(given), breakpoint.unit, breakpoint.line);
                                         setField(info, QStringLiteral("STATUS"),
                                                  breakpoint.enabled ? debug::BreakpointActive : debug::BreakpointDisabled);
                                         // Keyed by the breakpoint's own number, not its position,
                                         // so that a key can be passed on to DELETE_BREAKPOINT.
                                         // Breakpoints 1 and 3 give the keys 1 and 3, and a caller
                                         // should step through them with FIRST and NEXT.
                                         elements.emplace(qint64(number), info);
                                     }
                                     c.setArgument(0, collectionWith(given, elements));
                                 } else {
                                     QStringList lines;
                                     for (const auto &[number, breakpoint] : breakpoints)
                                         lines.append(QStringLiteral("%1: %2.%3 line %4").arg(number).arg(breakpoint.unit.owner, breakpoint.unit.name).arg(breakpoint.line));
                                     c.setArgument(0, lines.join(u'\n'));
                                 }
                                 return QVariant();
                             }});
}

void registerInspection(EmulatorDatabase &database)
{
    // By frame number, or by a program_info handle naming a package whose variable it reads.
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.GET_VALUE"),
                             {{QStringLiteral("VARIABLE_NAME"), QStringLiteral("FRAME#"), QStringLiteral("SCALAR_VALUE"), QStringLiteral("FORMAT")},
                              {false, false, true, false},
                              false,
                              [](RoutineContext &c) {
                                  const QString name = c.argument(0).toString();
                                  const QVariant where = c.argument(1);
                                  const QString format = c.argument(3).toString();
                                  QString value;
                                  // Only the variant with a frame number counts as a pure frame
                                  // read; reading a package variable is handed to the target's own
                                  // thread. The flag after the function must agree with the branch
                                  // taken inside it.
                                  const int result = onTarget(c, [&](plsql::DebugTarget &target) {
                                      if (plsql::recordOf(where))
                                          return plsql::debugframes::readPackageValue(target.session(), unitOf(where), name, format, value);
                                      // The frame is looked up inside the work, not before it,
                                      // because frames belong to the target. A number with no
                                      // frame gives BogusFrame.
                                      plsql::Frame *frame = plsql::debugframes::frameAt(target.stoppedFrame(), int(plsql::toInteger(where)));
                                      return frame ? plsql::debugframes::readValue(target.session(), *frame, name, format, value) : int(debug::BogusFrame);
                                  }, !plsql::recordOf(where));
                                  // Written after a failure too, so SCALAR_VALUE becomes null
                                  // unless a value was read. An empty value is also null, as in
                                  // Oracle; the result code tells the cases apart.
                                  c.setArgument(2, value.isEmpty() ? QVariant() : QVariant(value));
                                  return QVariant(result);
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.GET_INDEXES"),
                             {{QStringLiteral("VARNAME"), QStringLiteral("FRAME#"), QStringLiteral("HANDLE"), QStringLiteral("ENTRIES")},
                              {false, false, false, true},
                              false,
                              [](RoutineContext &c) {
                                  const QString name = c.argument(0).toString();
                                  // A null frame number becomes -1, which selects the HANDLE
                                  // argument as the place to look. Any other negative number has
                                  // the same effect.
                                  const int frameNumber = plsql::isNull(c.argument(1)) ? -1 : int(plsql::toInteger(c.argument(1)));
                                  const plsql::DebugUnit unit = unitOf(c.argument(2));
                                  QList<QVariant> indexes;
                                  // readIndexes gets either a frame or a unit, with null for the
                                  // other. As in GET_VALUE, only the variant with a frame is
                                  // marked as a pure frame read.
                                  const int result = onTarget(c, [&](plsql::DebugTarget &target) {
                                      if (frameNumber < 0)
                                          return plsql::debugframes::readIndexes(target.session(), nullptr, &unit, name, indexes);
                                      plsql::Frame *frame = plsql::debugframes::frameAt(target.stoppedFrame(), frameNumber);
                                      return frame ? plsql::debugframes::readIndexes(target.session(), frame, nullptr, name, indexes) : int(debug::BogusFrame);
                                  }, frameNumber >= 0);
                                  // Packs the indexes densely from 1, whatever their own values: a
                                  // variable with elements at 3, 7 and 20 gives ENTRIES(1) = 3,
                                  // ENTRIES(2) = 7 and ENTRIES(3) = 20. If none were read, the
                                  // table comes back empty.
                                  std::map<PlsqlKey, QVariant> elements;
                                  for (qsizetype i = 0; i < indexes.size(); ++i)
                                      elements.emplace(qint64(i + 1), indexes.at(i));
                                  c.setArgument(3, collectionWith(c.argument(3), elements));
                                  return QVariant(result);
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.SET_VALUE"),
                             {{QStringLiteral("FRAME#"), QStringLiteral("ASSIGNMENT_STATEMENT")}, {false, false}, false, [](RoutineContext &c) {
                                  const int frameNumber = int(plsql::toInteger(c.argument(0)));
                                  const QString statement = c.argument(1).toString();
                                  // Leaves framesRead at its default, because an assignment
                                  // changes the frame and so has to go through runOnTarget.
                                  return QVariant(onTarget(c, [&](plsql::DebugTarget &target) {
                                      plsql::Frame *frame = plsql::debugframes::frameAt(target.stoppedFrame(), frameNumber);
                                      return frame ? plsql::debugframes::assign(target.session(), *frame, statement) : int(debug::BogusFrame);
                                  }));
                              }});
    // A listing in text, or (named BACKTRACE, or given a table) a backtrace_table of program_info from
    // the outermost frame.
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.PRINT_BACKTRACE"),
                             {{QStringLiteral("LISTING"), QStringLiteral("BACKTRACE")}, {true, true}, false, [](RoutineContext &c) {
                                  // Picks the argument to answer in. Only a table in BACKTRACE
                                  // selects the second; a table passed as LISTING is still
                                  // answered as a table, since the form is decided later from the
                                  // value itself.
                                  const int given = plsql::collectionOf(c.argument(1)) ? 1 : 0;
                                  QVariant answer = c.argument(given);
                                  // The code is not used, because this is a procedure with no
                                  // result. If the target does not serve the request, answer still
                                  // holds the caller's value and is written back unchanged.
                                  onTarget(c, [&](plsql::DebugTarget &target) {
                                      const plsql::Frame &top = *target.stoppedFrame();
                                      if (!plsql::collectionOf(answer)) {
                                          answer = plsql::debugframes::backtraceListing(top);
                                          return int(debug::Success);
                                      }
                                      std::map<PlsqlKey, QVariant> elements;
                                      qint64 depth = 0;
                                      // Keys start at 1 because depth is raised before use. The
                                      // element value is read from answer in the loop, so answer
                                      // must not be replaced until the loop is done.
                                      for (const auto &[unit, line] : plsql::debugframes::backtrace(top))
                                          elements.emplace(++depth, programInfo(elementInitial(answer), unit, line));
                                      answer = collectionWith(answer, elements);
                                      return int(debug::Success);
                                  });
                                  c.setArgument(given, answer);
                                  return QVariant();
                              }});
    // Runs SQL or a block in the target's session, its transaction and package state; with
    // bind_results 1 the block's :1 comes back in RESULTS.
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.EXECUTE"),
                             {{QStringLiteral("WHAT"), QStringLiteral("FRAME#"), QStringLiteral("BIND_RESULTS"), QStringLiteral("RESULTS"),
                               QStringLiteral("ERRM")},
                              {false, false, false, true, true},
                              false,
                              [](RoutineContext &c) {
                                  const QString what = c.argument(0).toString();
                                  // Null and every number but 1 mean no results are wanted; then
                                  // no bind is made and RESULTS is left alone.
                                  const bool bindResults = !plsql::isNull(c.argument(2)) && plsql::toInteger(c.argument(2)) == 1;
                                  QVariant rows; // a collection reaches a bind as its elements, one per line
                                  QString error;
                                  const int served = onTarget(c, [&](plsql::DebugTarget &target) {
                                      std::vector<BindValue> binds;
                                      // The statement must contain :1 when results are asked for.
                                      // The bind is only an output, so its initial value is not
                                      // set.
                                      if (bindResults) {
                                          BindValue result;
                                          result.name = QStringLiteral("1");
                                          result.direction = BindDirection::Out;
                                          binds.push_back(result);
                                      }
                                      // Oracle errors are caught inside the work, so they do not
                                      // leave the function the target is running and its stop goes
                                      // on. The debugger gets the message in ERRM instead of an
                                      // exception.
                                      try {
                                          target.session().execute(what, binds);
                                          if (bindResults)
                                              rows = binds.front().value;
                                      } catch (const OracleError &failure) {
                                          error = failure.message();
                                      }
                                      // Success here means that the statement was run, not that it
                                      // succeeded; a failed one is known by its message in error.
                                      return int(debug::Success);
                                  });
                                  // The target did not take the request, so there is no message
                                  // from the statement itself. ERRM gets a cancel error, as the
                                  // procedure has no result code to return.
                                  if (served != debug::Success)
                                      error = QStringLiteral("ORA-01013: user requested cancel of current operation");
                                  if (bindResults && plsql::collectionOf(c.argument(3))) {
                                      std::map<PlsqlKey, QVariant> elements;
                                      // The joined text is split back into elements: "A", a line
                                      // break and "B" give RESULTS(1) = A and RESULTS(2) = B. A
                                      // null result gives an empty collection, not one with a
                                      // single empty element.
                                      const QStringList lines = rows.isNull() ? QStringList() : rows.toString().split(u'\n');
                                      for (qsizetype i = 0; i < lines.size(); ++i)
                                          elements.emplace(qint64(i + 1), lines.at(i));
                                      c.setArgument(3, collectionWith(c.argument(3), elements));
                                  } else if (bindResults) {
                                      // When RESULTS was not passed as a collection, the bind's
                                      // value is handed over as it is, without splitting.
                                      c.setArgument(3, rows);
                                  }
                                  // Null in ERRM is the sign of success, so it is written in every
                                  // case and an old message in the caller's variable does not
                                  // linger.
                                  c.setArgument(4, error.isEmpty() ? QVariant() : QVariant(error));
                                  return QVariant();
                              }});
    database.registerRoutine(QStringLiteral("DBMS_DEBUG.PROBE_VERSION"),
                             emulatedProcedure({QStringLiteral("MAJOR"), QStringLiteral("MINOR")}, {true, true}, [](RoutineContext &c) {
                                 // Reports version 2.4 as two numbers, major first.
                                 c.setArgument(0, 2);
                                 c.setArgument(1, 4);
                             }));
}

} // namespace

// Makes the package known to a database: the specifications supply the types, constants and
// DEFAULT_TIMEOUT that PL/SQL code refers to, and the handlers supply the calls. Both are needed,
// as the specification text declares no subprograms. A new call has to be registered in one of the
// groups below.
void registerDebugPackage(EmulatorDatabase &database)
{
    database.registerSuppliedSpecification(DebugPackageName, QString::fromUtf8(kSpecification));
    database.registerSuppliedSpecification(ResultsTypeName, QString::fromUtf8(kResultsType));
    registerTargetCalls(database);
    registerRunControl(database);
    registerBreakpoints(database);
    registerInspection(database);
}
