#include "shell/connections/PasswordChange.h"

#include "core/errors/Error.h"
#include "platform/oracle/session/OracleSession.h"

namespace {

void checkNewPassword(const QString &newPassword, const QString &verification)
{
    if (newPassword != verification)
        throw Error(QStringLiteral("Passwords do not match."));
    if (newPassword.contains(QLatin1Char('"')))
        throw Error(QStringLiteral("A password cannot contain a double quote."));
}

void requireEntries(std::initializer_list<QString> entries)
{
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            throw Error(QStringLiteral("All entries are required."));
    }
}

} // namespace

PasswordMatchHint passwordMatchHint(const QString &newPassword, const QString &verification)
{
    if (newPassword.isEmpty() || verification.isEmpty())
        return {};
    if (newPassword != verification)
        return {QStringLiteral("Passwords do not match!"), true};
    return {QStringLiteral("Passwords match!"), false};
}

void ChangeSessionPassword(OracleSession &session, const QString &oldPassword, const QString &newPassword,
                           const QString &verification)
{
    requireEntries({oldPassword, newPassword, verification});
    checkNewPassword(newPassword, verification);
    if (oldPassword != session.connectParams().password)
        throw Error(QStringLiteral("Old password do not match."));
    session.changePassword(newPassword);
    session.connect();
}

void ChangeExpiredPassword(OracleSession &session, const QString &newPassword, const QString &verification)
{
    requireEntries({newPassword, verification});
    checkNewPassword(newPassword, verification);
    const ConnectParams previous = session.connectParams();
    ConnectParams params = previous;
    params.newPassword = newPassword;
    session.setConnectParams(params);
    try {
        session.connect();
    } catch (...) {
        session.setConnectParams(previous);
        throw;
    }
}
