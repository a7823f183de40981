#pragma once

#include "platform/oracle/driver/ColumnInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

class OracleSession;

// What a continue reports and what the next one is given: the runtime information of the stop.
struct DebugRuntimeInfo
{
    QVariant programNamespace;
    QString programName;
    QString programOwner;
    QString programDblink;
    QVariant line;
    QVariant terminated;
    QVariant breakpoint;
    QVariant stackdepth;
    QVariant interpreterdepth;
    QVariant reason;
    QVariant contResult;
};

// A stored unit the debugger reads package-level values of: owner, name and namespace.
struct DebugUnitRef
{
    int nameSpace = 0;
    QString owner;
    QString name;
};

// The answer of a batch read: "code;length;" per variable and the values behind a leading "!".
struct DebugValuesAnswer
{
    QString results;
    QString values;
};

// What SQL run in the debugged session answered: its error text (empty on success) and, for a
// query, its values in the form DebugQueryRows reads.
struct DebugSqlAnswer
{
    QString error;
    QString lengths;
    QString values;
};

// The debugger's statements, each one call on its session; used by the debugger's worker, which
// alone uses the session meanwhile. Errors are raised.
class DebugServerCalls
{
public:
    explicit DebugServerCalls(OracleSession &session) : m_session(session) {}

    // On the target session: initialize and debug_on; the debug session's id.
    QString debugOn(int serverMajorVersion) const;
    void execute(const QString &sql) const;
    void attach(const QString &debugSessionId) const;
    void detach() const;
    // One round trip; `info` goes in and comes back with the stop.
    void synchContinue(DebugRuntimeInfo &info, int breakflags, bool sync) const;
    // The server's number of the new breakpoint.
    int setBreakpoint(int nameSpace, const QString &owner, const QString &name, int line) const;
    void deleteBreakpoint(int number) const;
    void enableBreakpoint(int number, bool enable) const;
    QString allBreakpoints() const;
    // Values of the "name;format;" entries, in the stopped frames or, given a unit, at its level.
    DebugValuesAnswer getValues(const QString &entries, const DebugUnitRef *unit) const;
    // The result code and the "i;i;..." index list of a collection.
    std::pair<int, QString> getIndexes(const QString &name, const DebugUnitRef *unit) const;
    // Runs "name := value;" in the first frame that takes it; the result code.
    int setValue(const QString &assignment) const;
    // The backtrace listing and its "owner;name" entries.
    std::pair<QString, QString> callStack() const;
    // The select list of a query, described on this session without running it.
    QList<ColumnInfo> describe(const QString &query) const;
    // DBMS_DEBUG.EXECUTE takes its statement as a VARCHAR2: a longer one is refused before it is sent.
    static constexpr int kMaxTargetStatementLength = 32767;
    static void requireSendableToTarget(const QString &sql);
    // Runs `sql` in the debugged session; a `block` of DebugQueryBlock hands back its rows.
    DebugSqlAnswer executeInTarget(const QString &sql) const;
    DebugSqlAnswer queryInTarget(const QString &block) const;

private:
    OracleSession &m_session;
};
