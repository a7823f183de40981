#pragma once

#include <QString>

class OracleSession;

// The hint under a new password and its verification: empty until both are typed.
struct PasswordMatchHint
{
    QString text;
    bool mismatch = false;
};
PasswordMatchHint passwordMatchHint(const QString &newPassword, const QString &verification);

// Changes the connected user's password (the "Change password" dialog's OK). The entries are checked
// first and Error names what is wrong; nothing reaches the server then. The change goes through the
// session's password-change call, never as statement text, so no monitor or log sees the password.
void ChangeSessionPassword(OracleSession &session, const QString &oldPassword, const QString &newPassword,
                           const QString &verification);

// Logs on with a new password in place of an expired one (the "Change Expired Password" dialog's OK).
// On failure the session keeps its previous logon parameters and the error is raised.
void ChangeExpiredPassword(OracleSession &session, const QString &newPassword, const QString &verification);
