#pragma once

#include <QString>
#include <stdexcept>

// An error reported by the server or by a backend, in Oracle's form.
// code: the ORA number (1013 for a cancelled call, 3113 for a lost connection, 0 when the error
//       has no Oracle number);
// message: the full text as Oracle words it, e.g. "ORA-00942: table or view does not exist";
// offset: 0-based character offset of the error in the statement text as prepared, -1 when unknown.
class OracleError : public std::runtime_error
{
public:
    OracleError(int code, const QString &message, int offset = -1);

    // "ORA-" and the five-digit code, ": " and text; the form every backend raises.
    static OracleError fromCode(int code, const QString &text, int offset = -1);

    int code() const noexcept { return m_code; }
    const QString &message() const noexcept { return m_message; }
    int offset() const noexcept { return m_offset; }

    // The error means the connection is gone (end-of-file on channel, not connected, session killed,
    // network errors); the session then runs its reconnect rule.
    bool isConnectionLoss() const noexcept;
    bool isCancelled() const noexcept { return m_code == CancelledCode; }

    static constexpr int CancelledCode = 1013;
    static constexpr int ConnectionLostCode = 3113;
    static constexpr int NotConnectedCode = 3114;

private:
    int m_code;
    QString m_message;
    int m_offset;
};
