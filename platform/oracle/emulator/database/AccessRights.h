#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;

// What each user may reach, read once from the grants and kept until DDL changes them: the roles held
// (through other roles too), the system privileges and the objects granted to the user, PUBLIC or
// those roles. A query's names are checked against it, so the check is a lookup.
class AccessRights
{
public:
    explicit AccessRights(sqlite3 *db);

    bool holdsRole(const QString &user, const QString &role);
    bool hasSystemPrivilege(const QString &user, const QString &privilege);
    // Whether a query of `user` may name the table or view: the user's own, granted, SYS's views but
    // the DBA_ ones (which need DBA or SELECT ANY DICTIONARY), or any with DBA or SELECT ANY TABLE.
    bool canReach(const QString &user, const QualifiedName &object);
    // Whether PL/SQL running as `user` may call the stored unit: the user's own, SYS's, granted, or any
    // with DBA or EXECUTE ANY PROCEDURE.
    bool canExecute(const QString &user, const QualifiedName &unit);
    void invalidate() { m_users.clear(); }

private:
    struct Grants
    {
        QSet<QString> roles;
        QSet<QString> privileges;
        QSet<QString> objects; // "OWNER.NAME"
        bool anyTable = false;
        bool anyProcedure = false;
        bool dictionary = false;
    };

    const Grants &grantsOf(const QString &user);

    sqlite3 *m_db;
    QHash<QString, Grants> m_users;
};
