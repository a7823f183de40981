#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/plsql/PlsqlTree.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class EmulatorSession;
class PreparedStatement;

namespace plsql {

struct Routine;

// The storage of one running routine: its variables by slot, the frame it is nested in (for the
// variables of enclosing routines), its caller, and the line it runs.
struct Frame
{
    std::vector<QVariant> slots;
    Frame *outer = nullptr;
    Frame *caller = nullptr;
    const Routine *routine = nullptr;
    int line = 0;
    // A pipelined function's: the rows its reader needs, past which PIPE ROW raises NO_DATA_NEEDED.
    qint64 rowsNeeded = std::numeric_limits<qint64>::max();
};

// A PL/SQL exception declared by the user: told apart from others by its declaration.
class UserException : public OracleError
{
public:
    UserException(const void *identity, int code, const QString &message)
        : OracleError(code, message)
        , m_identity(identity)
    {
    }
    const void *identity() const { return m_identity; }

private:
    const void *m_identity;
};

// The state of one top-level execution: the session, the client's binds, the frame running, the
// errors being handled, the implicit cursor's attributes.
class Runtime
{
public:
    Runtime(EmulatorSession &session, std::vector<BindValue> &hostBinds);
    ~Runtime();

    EmulatorSession &session() const { return m_session; }
    // The session's NLS_DATE_FORMAT, with which assignments convert text and dates.
    const QString &dateFormat() const;
    Frame *frame() const { return m_frame; }

    QVariant &slot(int hops, int index) const
    {
        Frame *frame = m_frame;
        for (int i = 0; i < hops; ++i)
            frame = frame->outer;
        return frame->slots[size_t(index)];
    }

    // The client's bind of that name; raises ORA-01008 when there is none.
    BindValue &hostBind(const QString &name) const;
    // This runtime or the innermost one it runs inside that has a host bind of that name; null when none has.
    const Runtime *enclosingWithBind(const QString &name) const;

    // Runs statements in order; stops at the first that hands control on.
    Flow run(const StatementList &statements);

    // Calls `routine` with `arguments` in parameter order (out values come back in them); those
    // not `given` take their defaults. Its variables nest in `outer`. Returns a function's value.
    QVariant call(const Routine &routine, Frame *outer, std::vector<QVariant> &arguments, const std::vector<bool> &given = {});

    // Runs the top-level routine of an anonymous block or trigger.
    void runMain(const Routine &routine, Frame *outer = nullptr);
    // Runs a package's declarations and initialisation into its state `frame`.
    void initialize(const Routine &package, Frame &frame);

    // SQL run as the session; the implicit cursor's attributes follow it. A statement of the tree
    // (`statement`) stays prepared for its next run. `returned` takes the rows of a RETURNING clause.
    qint64 executeSql(const QString &text, std::vector<BindValue> &binds, const void *statement = nullptr,
                      QList<DriverRow> *returned = nullptr);
    void setRowCount(qint64 rows)
    {
        m_rowCount = rows;
        m_sqlRan = true;
    }
    QVariant sqlAttribute(const QString &attribute) const;

    // The errors being handled, innermost last: SQLCODE, SQLERRM and a bare RAISE read them.
    void beginHandling(std::exception_ptr error, const OracleError &oracleError);
    void endHandling();
    bool isHandling() const { return !m_handled.empty(); }
    // SQLCODE and SQLERRM of the error being handled.
    int handledCode() const { return m_handled.empty() ? 0 : m_handled.back().code; }
    QString handledMessage() const { return m_handled.empty() ? QString() : m_handled.back().message; }
    // DBMS_UTILITY.FORMAT_ERROR_BACKTRACE: where the handled error passed, down to the line it left.
    QString handledBacktrace() const { return m_handled.empty() ? QString() : m_handled.back().backtrace; }
    // The handled error's whole stack, down to the line where it was caught: what a raise that keeps it adds.
    QString handledStack() const { return m_handled.empty() ? QString() : m_handled.back().stack; }
    // DBMS_UTILITY.FORMAT_ERROR_STACK of the handled error.
    QString handledErrorStack() const { return m_handled.empty() ? QString() : m_handled.back().errors; }
    [[noreturn]] void reraise() const;
    // DBMS_UTILITY.FORMAT_CALL_STACK: a line for each running unit, the innermost first.
    QString callStack() const;
    // Its heading alone: what SQL run outside PL/SQL is given.
    static QString emptyCallStack();

    // FORALL's SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS.
    QVariant bulkRowCounts;
    QVariant bulkExceptions;

    // Runs `body` with `frame` as the running frame (a cursor's query reads its routine's names).
    template<typename Body>
    decltype(auto) inFrame(Frame *frame, Body body)
    {
        Frame *saved = std::exchange(m_frame, frame);
        struct Restore
        {
            Frame *&current;
            Frame *saved;
            ~Restore() { current = saved; }
        } restore{m_frame, saved};
        return body();
    }

    // Set in FORALL's rounds after the first: RETURNING BULK COLLECT adds to its collections.
    bool appendBulkRows = false;

    // EXIT and CONTINUE with a label: the loop it names.
    QString pendingLabel;
    // A function's RETURN value.
    QVariant returnValue;
    // The rows the query reading the pipelined function called next needs (a ROWNUM limit).
    qint64 rowsNeededByNextCall = std::numeric_limits<qint64>::max();

private:
    struct Handled
    {
        std::exception_ptr pointer;
        int code;
        QString message;
        QString backtrace;
        QString stack;
        QString errors;
    };

    // A pipelined function's body, which NO_DATA_NEEDED ends as a RETURN does.
    Flow runPipelined(const Routine &routine);
    [[noreturn]] void rethrowWithLine(const OracleError &error, const Frame &frame) const;
    void reportRaise(const OracleError &error);

    // The frame a routine called with no frame of this runtime's running comes from.
    Frame *callerFrame() const;

    EmulatorSession &m_session;
    std::vector<BindValue> &m_hostBinds;
    // The session's runtime this one runs inside (a trigger's in the block whose DML fired it), so
    // that a call stack goes on through it.
    Runtime *const m_enclosing;
    Frame *m_frame = nullptr;
    std::vector<Handled> m_handled;
    std::unordered_map<const void *, std::unique_ptr<PreparedStatement>> m_prepared;
    qint64 m_rowCount = 0;
    bool m_sqlRan = false;
    // The error on its way out has been reported where it was raised (kept by the outermost runtime).
    bool m_raiseReported = false;
};

// ORA-06548: PIPE ROW past the rows the reader of a pipelined function needs.
constexpr int NoDataNeeded = 6548;

// The error's code as SQLCODE gives it: 1 for a user exception, +100 for NO_DATA_FOUND, else negative.
int sqlCodeOf(const OracleError &error);
// The error's message without its ORA-06512 backtrace lines.
QString messageOf(const OracleError &error);
// The ORA-06512 lines of the error's message.
QString backtraceOf(const OracleError &error);
// DBMS_UTILITY.FORMAT_ERROR_STACK of the error: its message and the errors a raise kept under it, one
// line each, without the backtrace lines.
QString errorStackOf(const OracleError &error);
// Raises ORA-06500 when the thread's stack is nearly used up: no recursion of the interpreter,
// through whichever of its entries, goes deeper.
void checkStack();
// Errors that no handler takes: compile errors, a break, a lost connection.
bool isUncatchable(const OracleError &error);

} // namespace plsql
