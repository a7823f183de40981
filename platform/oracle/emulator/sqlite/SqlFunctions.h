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
};

// The server the emulator poses as.
QString emulatedServerVersion();
QString emulatedServerBanner();

// Registers the Oracle functions the emulator understands (NVL, DECODE, TO_CHAR, TO_DATE, TRUNC,
// SUBSTR, INSTR, LPAD, ..., and the rewriter's ORA_ helpers) on `db`. The host must outlive `db`.
void registerOracleFunctions(sqlite3 *db, SqlFunctionHost *host);
