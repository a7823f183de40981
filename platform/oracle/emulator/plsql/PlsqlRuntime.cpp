/*
 * Interprets routines of the PL/SQL tree. A call gets a Frame for its variables, becomes the
 * running frame, and executes its body, whose statement lists come back through run(). Errors
 * travel as C++ exceptions whose message text also carries the stack: frames they leave insert an
 * ORA-06512 line, and the helpers at the end cut that text back into code, message, backtrace and
 * error stack. Runtimes of one session are chained, the newest being the session's running one, so
 * they must be destroyed in reverse order of creation.
 */
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"

#include "platform/oracle/emulator/database/AutonomousTransaction.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlTracer.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/StackDepth.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

namespace plsql {

namespace {

// The leading line break is part of the prefix, so a match begins at a line's start; backtraceOf()
// skips it with + 1.
const QLatin1StringView kBacktraceLine("\nORA-06512: ");
// An error leaving deep recursion keeps its first lines: copying a longer stack at every level
// would cost more than the recursion.
constexpr qsizetype kLongestErrorStack = 16 * 1024;

// Where an error's message ends: at the first line of the stack under it.
qsizetype endOfMessage(const QString &message)
{
    const qsizetype end = message.indexOf(QLatin1StringView("\nORA-"));
    return end < 0 ? message.size() : end;
}

// Where an error's own lines end: after its message, the lines it passed and the trigger it left,
// before the errors a raise kept under it.
qsizetype endOfOwnLines(const QString &message)
{
    // `at` must be the position of a line break, since both prefixes begin with one.
    const auto ownLine = [&](qsizetype at) {
        const QStringView rest = QStringView(message).mid(at);
        return rest.startsWith(kBacktraceLine) || rest.startsWith(QLatin1StringView("\nORA-04088: "));
    };
    qsizetype end = endOfMessage(message);
    while (end < message.size() && ownLine(end)) {
        // The search starts past the line break at `end`; from `end` itself it would find the same
        // one again and the loop would not finish.
        const qsizetype next = message.indexOf(u'\n', end + 1);
        end = next < 0 ? message.size() : next;
    }
    return end;
}

// The error's message with a line it passed added to its own lines.
QString withBacktraceLine(const QString &message, const QString &location)
{
    return QString(message).insert(endOfOwnLines(message), kBacktraceLine + location);
}

// Restores the running frame when a call ends either way.
class CallGuard
{
public:
    // Holds the runtime's frame pointer by reference and saves its old value before overwriting
    // it.
    CallGuard(Frame *&current, Frame *callee)
        : m_current(current)
        , m_saved(current)
    {
        current = callee;
    }
    ~CallGuard() { m_current = m_saved; }
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;

private:
    Frame *&m_current;
    Frame *m_saved;
};

// A member method called on an atomically null object (a constructor's SELF never is).
bool isMethodOfNull(const Routine &routine, const std::vector<QVariant> &arguments)
{
    // The emptiness check must come before front(), which is undefined on an empty vector.
    return routine.isMember() && !arguments.empty() && isNull(arguments.front());
}

} // namespace

// Makes this the session's running runtime and remembers the one it replaces, in one exchange. The
// session and the binds are held by reference: both must outlive the runtime, and values written
// to a bind land in the caller's vector.
Runtime::Runtime(EmulatorSession &session, std::vector<BindValue> &hostBinds)
    : m_session(session)
    , m_hostBinds(hostBinds)
    , m_enclosing(std::exchange(runningRuntime(session), this))
{
}

const QString &Runtime::dateFormat() const
{
    return m_session.nlsDateFormat();
}

Frame *Runtime::callerFrame() const
{
    // A runtime that has no frame running yet passes the question outward, so the first routine of
    // a trigger gets the frame of the block whose DML fired it. Null means nothing is running at
    // all.
    if (m_frame)
        return m_frame;
    return m_enclosing ? m_enclosing->callerFrame() : nullptr;
}

BindValue &Runtime::hostBind(const QString &name) const
{
    for (BindValue &bind : m_hostBinds) {
        if (bind.name.compare(name, Qt::CaseInsensitive) == 0)
            return bind;
    }
    throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"));
}

const Runtime *Runtime::enclosingWithBind(const QString &name) const
{
    for (const Runtime *runtime = this; runtime; runtime = runtime->m_enclosing) {
        for (const BindValue &bind : runtime->m_hostBinds) {
            if (bind.name.compare(name, Qt::CaseInsensitive) == 0)
                return runtime;
        }
    }
    return nullptr;
}

Flow Runtime::run(const StatementList &statements)
{
    for (const StatementPtr &statement : statements) {
        // Set before anything else, because the tracer, the backtrace lines and the call stack all
        // read the line from the frame.
        m_frame->line = statement->line;
        // Outside the try below, so an error thrown here is not reported to the tracer as a raise
        // of this statement.
        m_session.checkBreak();
        // Read at each statement: a block may start or stop the profiler while it runs.
        if (PlsqlTracer *tracer = m_session.plsqlTracer(); tracer && statement->traced())
            tracer->statementReached(*m_frame);
        Flow flow = Flow::Normal;
        try {
            flow = statement->execute(*this);
        } catch (const OracleError &error) {
            reportRaise(error);
            throw;
        }
        // RETURN, EXIT and the like skip the remaining statements; the caller up the tree decides
        // where the flow stops.
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// The innermost statement an error leaves is where it was raised; the statements around it, here
// and in the runtimes this one runs inside, pass it on unreported until a handler takes it.
void Runtime::reportRaise(const OracleError &error)
{
    // The flag lives in the outermost runtime because an error can leave a trigger's runtime,
    // which is then destroyed, and go on through the block around it. beginHandling() clears it.
    Runtime *outermost = this;
    while (outermost->m_enclosing)
        outermost = outermost->m_enclosing;
    if (outermost->m_raiseReported || isUncatchable(error))
        return;
    outermost->m_raiseReported = true;
    if (PlsqlTracer *tracer = m_session.plsqlTracer())
        tracer->exceptionRaised(*m_frame);
}

QVariant Runtime::call(const Routine &routine, Frame *outer, std::vector<QVariant> &arguments, const std::vector<bool> &given)
{
    // A packaged routine has a unit name different from its own; a standalone one has the same
    // name for both. The query runs only when the body is missing, to choose between ORA-04063 (a
    // package body is recorded) and ORA-04067 (none is).
    if (!routine.body && !routine.unit.isEmpty() && routine.unit != routine.name) {
        const bool bodyExists = selectSqliteValue(m_session.database().handle(),
                                                  QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                                 "AND OBJECT_TYPE = 'PACKAGE BODY'"),
                                                  {routine.owner, routine.unit})
                                    .isValid();
        if (bodyExists)
            throw OracleError::fromCode(4063, QStringLiteral("package body \"%1.%2\" has errors").arg(routine.owner, routine.unit));
        throw OracleError::fromCode(4067, QStringLiteral("not executed, package body \"%1.%2\" does not exist").arg(routine.owner, routine.unit));
    }
    if (isMethodOfNull(routine, arguments))
        throw OracleError::fromCode(30625, QStringLiteral("method dispatch on NULL SELF argument is disallowed"));
    if (!routine.body)
        throw OracleError::fromCode(6508, QStringLiteral("PL/SQL: could not find program unit being called: \"%1\"").arg(routine.name));
    // Checked before this call sets up its frame. ORA-06500 is not among the uncatchable errors,
    // so a PL/SQL handler can still take it.
    checkStack();
    Frame frame;
    frame.slots.resize(size_t(routine.slotCount));
    if (routine.pipeSlot >= 0) {
        frame.slots[size_t(routine.pipeSlot)] = routine.returnType->initialValue();
        // Takes the limit and resets it at once, before defaults and body run, so a pipelined
        // function called from inside this one does not inherit it.
        frame.rowsNeeded = std::exchange(rowsNeededByNextCall, std::numeric_limits<qint64>::max());
    }
    frame.outer = outer;
    // Must be read before the guard makes `frame` the running one; afterwards the frame would be
    // its own caller and callStack() would loop forever.
    frame.caller = callerFrame();
    frame.routine = &routine;
    Flow flow = Flow::Normal;
    std::optional<AutonomousTransaction> autonomous;
    {
        CallGuard guard(m_frame, &frame);
        try {
            // Defaults are computed in the callee, where the names they use are declared.
            for (size_t i = 0; i < routine.parameters.size(); ++i) {
                const Parameter &parameter = routine.parameters.at(i);
                // Positions past the end of `given` count as given. With `given` {true, false} and
                // three parameters, the first and third take their arguments and the second its
                // default. `arguments` needs an entry for each given parameter, and for each out
                // parameter.
                const bool isGiven = i >= given.size() || given.at(i);
                const QVariant value = isGiven ? arguments.at(i)
                                     : parameter.defaultValue ? parameter.defaultValue->evaluate(*this)
                                                              : QVariant();
                // A pure OUT parameter ignores the value passed and starts from its type's initial
                // value; IN and IN OUT are converted to the parameter's type.
                frame.slots[i] = parameter.in ? parameter.type->converted(value, dateFormat()) : parameter.type->initialValue();
            }
            // Its commit would end the savepoint a trigger's statement undoes its work by.
            if (routine.autonomous && m_session.triggerDepth() > 0)
                throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("autonomous transactions in triggers")));
            // Constructed after the parameter loop, so default expressions are evaluated outside
            // the autonomous transaction.
            if (routine.autonomous)
                autonomous.emplace(m_session);
            flow = routine.pipeSlot >= 0 ? runPipelined(routine) : routine.body->execute(*this);
            // Inside the try, so an error from ending the transaction also abandons it and gets
            // this routine's line.
            if (autonomous)
                autonomous->end();
        } catch (const OracleError &error) {
            if (autonomous)
                autonomous->abandon();
            // Rethrown as it is, without a line for this frame. The size is tested before a line
            // is added, so the last one added may take the stack past the limit.
            if (isUncatchable(error) || error.message().size() >= kLongestErrorStack)
                throw;
            rethrowWithLine(error, frame);
        }
    }
    // Reached only when the body ended without an error: a call that raises leaves the caller's
    // arguments unchanged.
    for (size_t i = 0; i < routine.parameters.size(); ++i) {
        if (routine.parameters.at(i).out)
            arguments[i] = frame.slots[i];
    }
    if (!routine.isFunction)
        return {};
    if (routine.pipeSlot >= 0) {
        QVariant &rows = frame.slots[size_t(routine.pipeSlot)];
        collectionOf(rows)->constructed = true; // none piped: an empty collection
        return std::move(rows);
    }
    // A body that runs off its end gives Flow::Normal. Pipelined functions have returned above, as
    // they need no RETURN value.
    if (flow != Flow::Return)
        throw OracleError::fromCode(6503, QStringLiteral("PL/SQL: Function returned without value"));
    // `returnValue` belongs to the runtime, not the frame, so it is emptied as it is read and
    // cannot be taken for a later function's result.
    return routine.returnType ? routine.returnType->converted(std::exchange(returnValue, {}), dateFormat()) : std::exchange(returnValue, {});
}

Flow Runtime::runPipelined(const Routine &routine)
{
    try {
        return routine.body->execute(*this);
    } catch (const OracleError &error) {
        // Its reader needs no more rows: the function ends quietly unless it handled that itself.
        if (error.code() != NoDataNeeded)
            throw;
        // Reported as a RETURN; the rows piped so far are still in the pipe slot, from where
        // call() hands them out.
        return Flow::Return;
    }
}

void Runtime::runMain(const Routine &routine, Frame *outer)
{
    // With no `given` flags every parameter would count as given and be looked up in this empty
    // vector, so the routine must have none.
    std::vector<QVariant> none;
    call(routine, outer, none);
}

void Runtime::initialize(const Routine &package, Frame &frame)
{
    // The frame comes from the caller, with its slots already sized, and keeps the package's
    // variables after this returns. As in call(), its caller is read before the guard switches
    // frames.
    frame.caller = callerFrame();
    frame.routine = &package;
    CallGuard guard(m_frame, &frame);
    try {
        package.body->execute(*this);
    } catch (const OracleError &error) {
        if (isUncatchable(error) || error.message().size() >= kLongestErrorStack)
            throw;
        rethrowWithLine(error, frame);
    }
}

void Runtime::rethrowWithLine(const OracleError &error, const Frame &frame) const
{
    const QString message = withBacktraceLine(error.message(), frame.routine->location(frame.line));
    // A user exception has to be rebuilt as one: throwing a plain OracleError would lose its
    // identity, and sqlCodeOf() would give -6510 instead of 1.
    if (const auto *user = dynamic_cast<const UserException *>(&error))
        throw UserException(user->identity(), error.code(), message);
    throw OracleError(error.code(), message, error.offset());
}

QString Runtime::emptyCallStack()
{
    return QStringLiteral("----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n");
}

QString Runtime::callStack() const
{
    QString text = emptyCallStack();
    // Follows callers, not the nesting in `outer`; the links lead on into the frames of enclosing
    // runtimes.
    for (const Frame *frame = m_frame; frame; frame = frame->caller) {
        const Routine *routine = frame->routine;
        if (!routine)
            continue;
        // A local routine shows as the unit it is declared in, at the line it runs.
        QString name = QStringLiteral("anonymous block");
        if (!routine->unit.isEmpty()) {
            // The trigger test comes first, as the name comparison says nothing about triggers.
            // Unit PKG with routine P gives "package body SCOTT.PKG"; unit F with function F gives
            // "function SCOTT.F".
            const QString kind = routine->isTrigger              ? QStringLiteral("trigger")
                : routine->unit != routine->name ? QStringLiteral("package body")
                : routine->isFunction                          ? QStringLiteral("function")
                                                               : QStringLiteral("procedure");
            name = kind + u' ' + routine->owner + u'.' + routine->unit;
        }
        // The handle is the routine's address as 16 hex digits, so recursive calls of one routine
        // show the same handle. The line number is right-aligned in 10 columns.
        text += QStringLiteral("%1%2  %3\n")
                    .arg(QString::number(quintptr(routine), 16).toUpper().rightJustified(16, u'0'))
                    .arg(frame->line, 10)
                    .arg(name);
    }
    return text;
}

Runtime::~Runtime()
{
    // Undoes the constructor's exchange, so the enclosing runtime is the running one again.
    runningRuntime(m_session) = m_enclosing;
}

qint64 Runtime::executeSql(const QString &text, std::vector<BindValue> &binds, const void *statement, QList<DriverRow> *returned)
{
    std::unique_ptr<PreparedStatement> once;
    // The cache is keyed by the tree node alone: once prepared, `text` is ignored, so a statement
    // whose text varies must pass no key. Without one, `once` owns the statement and frees it on
    // return. The reference stays valid if nested runs add entries, since unordered_map does not
    // move its elements.
    std::unique_ptr<PreparedStatement> &prepared = statement ? m_prepared[statement] : once;
    if (!prepared)
        prepared = std::make_unique<PreparedStatement>(m_session, text);
    prepared->execute(binds, ExecuteMode::Normal);
    // Skipped when execute() throws, which leaves the attributes of the previous SQL in place.
    setRowCount(prepared->rowsProcessed());
    if (returned)
        *returned = prepared->returnedRows();
    return prepared->rowsProcessed();
}

QVariant Runtime::sqlAttribute(const QString &attribute) const
{
    // Answered before the check for SQL having run: the implicit cursor is never seen open, while
    // the other attributes are null until the first SQL.
    if (attribute == u"ISOPEN")
        return false;
    if (!m_sqlRan)
        return {};
    if (attribute == u"ROWCOUNT")
        return m_rowCount;
    if (attribute == u"FOUND")
        return m_rowCount > 0;
    if (attribute == u"NOTFOUND")
        return m_rowCount == 0;
    return {};
}

void Runtime::beginHandling(std::exception_ptr error, const OracleError &oracleError)
{
    // The next error is a new raise.
    for (Runtime *runtime = this; runtime; runtime = runtime->m_enclosing)
        runtime->m_raiseReported = false;
    const QString location = m_frame->routine->location(m_frame->line);
    const QString here = QStringLiteral("ORA-06512: ") + location + u'\n';
    m_handled.push_back({std::move(error), sqlCodeOf(oracleError), messageOf(oracleError), backtraceOf(oracleError) + here,
                         withBacktraceLine(oracleError.message(), location), errorStackOf(oracleError)});
}

void Runtime::endHandling()
{
    // Pairs with beginHandling(); there must be an entry. The error of the handler around this
    // one, if any, becomes current again.
    m_handled.pop_back();
}

void Runtime::reraise() const
{
    if (m_handled.empty())
        throw OracleError::fromCode(6550, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside an exception handler"));
    // Throws the original exception object, so its type and identity survive, along with the lines
    // it had when caught.
    std::rethrow_exception(m_handled.back().pointer);
}

int sqlCodeOf(const OracleError &error)
{
    // Both tests are needed: a plain ORA-06510 gives -6510, and a user exception carrying another
    // code, say 20001, gives -20001.
    if (error.code() == 6510 && dynamic_cast<const UserException *>(&error))
        return 1;
    return error.code() == 1403 ? 100 : -error.code();
}

QString messageOf(const OracleError &error)
{
    if (sqlCodeOf(error) == 1)
        return QStringLiteral("User-Defined Exception");
    return error.message().left(endOfMessage(error.message()));
}

QString errorStackOf(const OracleError &error)
{
    QString stack = messageOf(error) + u'\n';
    const QString &message = error.message();
    // The rest begins with a line break, so the first piece is empty and fails the "ORA-" test.
    // ORA-04088 lines stay, ORA-06512 lines go.
    for (const QStringView line : QStringView(message).mid(endOfMessage(message)).split(u'\n')) {
        if (line.startsWith(QLatin1StringView("ORA-")) && !line.startsWith(QLatin1StringView("ORA-06512: ")))
            stack += line + u'\n';
    }
    return stack;
}

QString backtraceOf(const OracleError &error)
{
    const qsizetype backtrace = error.message().indexOf(kBacktraceLine);
    // An error that passed no line gives an empty text, not a lone line break, so beginHandling()
    // can append its own line directly.
    return backtrace < 0 ? QString() : error.message().mid(backtrace + 1) + u'\n';
}

void checkStack()
{
    if (StackDepth::exhausted())
        throw OracleError::fromCode(6500, QStringLiteral("PL/SQL: storage error"));
}

bool isUncatchable(const OracleError &error)
{
    // Besides passing handlers by, these errors are not reported to the tracer and get no
    // backtrace lines.
    return error.code() == 6550 || error.isCancelled() || error.isConnectionLoss();
}

} // namespace plsql
