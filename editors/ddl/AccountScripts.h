#pragma once

#include "editors/ddl/DdlScript.h"
#include "editors/ddl/GranteeDef.h"

#include <optional>

struct DdlContext;
class OracleSession;

// A user's General tab: names as typed (the name in written form), the password as typed.
struct UserAccount
{
    QString name;
    QString password;
    bool externally = false;
    bool passwordExpire = false;
    bool accountLocked = false;
    QString defaultTablespace;
    QString temporaryTablespace;
    QString profile;
};

// A user's dictionary row: the baseline of the ALTER USER statement.
struct StoredUser
{
    bool hasAuthenticationType = false; // the server's view has the column
    QString authenticationType;
    QString accountStatus;
    QString defaultTablespace;
    QString temporaryTablespace;
    QString profile;
    QString lastLogin;
};

// The account row of a user (bare name) from DBA_USERS; none when there is no such user. Errors
// (ORA-00942 without access to the view) reach the caller.
std::optional<StoredUser> ReadStoredUser(OracleSession &session, const QString &name);
// The General tab of a stored user.
UserAccount AccountOfStoredUser(const QString &name, const StoredUser &stored);

// What stands for a password in a script: Apply alone puts the typed password in its place. A
// script that needs a password nobody typed writes the mask under a comment saying so.
// The CREATE USER block.
DdlBlock UserCreateBlock(const UserAccount &account, const QString &passwordMask);
// The ALTER USER block of what changed against the stored row (no statements when nothing did).
DdlBlock UserAlterBlock(const StoredUser &stored, const UserAccount &account, const QString &passwordMask);

enum class RoleIdentification { NotIdentified = 0, Password = 1, Externally = 2 };

// The role's identification from DBA_ROLES (bare name); not identified when it is not readable.
RoleIdentification ReadRoleIdentification(OracleSession &session, const QString &name);
// The CREATE ROLE block; `password` as typed.
DdlBlock RoleCreateBlock(const QString &name, RoleIdentification identification, const QString &password,
                         const QString &passwordMask);
// The ALTER ROLE block when the identification changed or a password was typed; else no statements.
DdlBlock RoleAlterBlock(const QString &name, RoleIdentification loaded, RoleIdentification identification,
                        const QString &password, const QString &passwordMask);

// Why a typed password cannot be written (a double quote in it); empty when it can.
QString PasswordProblem(const QString &password);

// The CREATE scripts of a stored user and role with their grants, as their editors show them
// unchanged; reads on `session`. Empty when there is no such user.
QString UserDdl(OracleSession &session, const QString &name, const DdlContext &context, const QString &passwordMask);
QString RoleDdl(OracleSession &session, const QString &name, const DdlContext &context, const QString &passwordMask);
