#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;

// A database link as its editor's form holds it; names as typed.
struct DatabaseLinkDef
{
    QString name;
    bool shared = false;
    bool isPublic = false;
    QString connectUser;
    QString connectPassword;
    QString database; // the connect string
    QString authenticatedUser;
    QString authenticatedPassword;
    bool dropFirst = false;

    bool operator==(const DatabaseLinkDef &) const = default;
};

// The link's name as statements write it: each dot-separated part, and the "@qualifier", through the
// quoting helper. Empty for a name that cannot be written (an empty part, a double quote in one).
QString DatabaseLinkName(const QString &typed);
// A remote user's name as statements write it; CURRENT_USER stays the keyword.
QString DatabaseLinkUser(const QString &typed);

// The CREATE DATABASE LINK (after a DROP when asked). Each password is written as `passwordMask`:
// the editor puts the passwords back, in the order DatabaseLinkPasswords gives them, when it applies.
QList<DdlBlock> DatabaseLinkScript(const DatabaseLinkDef &def, const QString &passwordMask);
QStringList DatabaseLinkPasswords(const DatabaseLinkDef &def);
// The remote users the script names with an empty password (CURRENT_USER aside): a dropped and
// recreated link would lose theirs.
QStringList DatabaseLinkUsersWithoutPassword(const DatabaseLinkDef &def);

// The link's remote user and connect string (safe on a worker); none when there is no such link.
// Owner and name in their bare (dictionary) form.
struct StoredDatabaseLink
{
    QString user;
    QString host;
};
std::optional<StoredDatabaseLink> ReadDatabaseLink(OracleSession &session, const QString &owner, const QString &name);

// The CREATE of an existing link, read on the main session; empty when there is none. The dictionary
// keeps no password: the remote user's is written as `passwordMask`, with a comment saying so.
QString DatabaseLinkDdl(const QString &owner, const QString &name, const QString &passwordMask);
