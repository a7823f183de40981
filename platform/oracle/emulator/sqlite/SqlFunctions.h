#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

// What the session-dependent SQL functions ask of the session running the statement.
class SqlFunctionHost
{
public:
    virtual ~SqlFunctionHost() = default;

    virtual QString currentUser() const = 0;
    virtual qint64 currentUserId() const = 0;
    virtual QString nlsDateFormat() const = 0;
    virtual QString nlsTimestampFormat() const = 0;
    // Raise OracleError (ORA-02289, ORA-08002) when they cannot answer.
    virtual qint64 nextSequenceValue(const QString &schema, const QString &name) = 0;
    virtual qint64 currentSequenceValue(const QString &schema, const QString &name) = 0;
    // The id of the open transaction, NULL (invalid) when none.
    virtual QVariant localTransactionId() const = 0;
    // SYS_CONTEXT('USERENV', ...); NULL when unknown.
    virtual QVariant userEnvironment(const QString &parameter) const = 0;
    // How many calls the session with this SID has made so far; what V$SESSTAT counts.
    virtual qint64 sessionCallCount(qint64 sid) const = 0;
    // Whether the logged-on user holds the role, directly or through other roles.
    virtual bool currentUserHoldsRole(const QString &role) const = 0;
    // The time SYSDATE and its kin read (the database's clock).
    virtual QDateTime currentTime() const = 0;
};

// The server the emulator poses as.
QString emulatedServerVersion();
QString emulatedServerBanner();

// The subtype of ORA_CURSOR_ARGUMENT(query)'s value, its query's text: a CURSOR expression handed to
// a stored function, which opens the query as its REF CURSOR argument.
constexpr unsigned int CursorArgumentSubtype = 'C';
// The subtype of ORA_ROWS_NEEDED(n)'s value, n: the last argument of a pipelined function that a query
// reads no more than n rows of, past which the function's PIPE ROW raises NO_DATA_NEEDED.
constexpr unsigned int RowsNeededSubtype = 'N';

// Registers the Oracle functions the emulator understands (NVL, DECODE, TO_CHAR, TO_DATE, TRUNC,
// SUBSTR, INSTR, LPAD, ..., and the rewriter's ORA_ helpers) on `db`. The host must outlive `db`.
void registerOracleFunctions(sqlite3 *db, SqlFunctionHost *host);
