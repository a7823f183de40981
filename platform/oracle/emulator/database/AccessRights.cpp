#include "platform/oracle/emulator/database/AccessRights.h"

#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

AccessRights::AccessRights(sqlite3 *db)
    : m_db(db)
{
}

bool AccessRights::holdsRole(const QString &user, const QString &role)
{
    return grantsOf(user).roles.contains(role);
}

bool AccessRights::hasSystemPrivilege(const QString &user, const QString &privilege)
{
    return grantsOf(user).privileges.contains(privilege);
}

bool AccessRights::canReach(const QString &user, const QualifiedName &object)
{
    if (object.owner == user || object.owner == u"PUBLIC")
        return true;
    const Grants &grants = grantsOf(user);
    if (object.owner == u"SYS" && !object.name.startsWith(u"DBA_"))
        return true;
    if (object.owner == u"SYS" && grants.dictionary)
        return true;
    return grants.anyTable || grants.objects.contains(object.owner + u'.' + object.name);
}

bool AccessRights::canExecute(const QString &user, const QualifiedName &unit)
{
    if (unit.owner == user || unit.owner == u"PUBLIC" || unit.owner == u"SYS")
        return true;
    const Grants &grants = grantsOf(user);
    return grants.anyProcedure || grants.objects.contains(unit.owner + u'.' + unit.name);
}

const AccessRights::Grants &AccessRights::grantsOf(const QString &user)
{
    const auto cached = m_users.constFind(user);
    if (cached != m_users.cend())
        return *cached;
    Grants grants;
    const QString grantees = QStringLiteral(
        "WITH RECURSIVE G (NAME) AS (SELECT ?1 UNION SELECT 'PUBLIC' UNION SELECT P.GRANTED_ROLE FROM G "
        "JOIN emu_role_privs P ON P.GRANTEE = G.NAME) ");
    SqliteStatement roles(m_db, grantees + QStringLiteral("SELECT NAME FROM G"));
    roles.bind(1, user);
    while (roles.next())
        grants.roles.insert(roles.value(0).toString());
    SqliteStatement privileges(m_db, grantees + QStringLiteral("SELECT PRIVILEGE FROM emu_sys_privs WHERE GRANTEE IN (SELECT NAME FROM G)"));
    privileges.bind(1, user);
    while (privileges.next())
        grants.privileges.insert(privileges.value(0).toString());
    SqliteStatement objects(m_db, grantees + QStringLiteral("SELECT OWNER || '.' || TABLE_NAME FROM emu_tab_privs WHERE GRANTEE IN "
                                                            "(SELECT NAME FROM G) UNION SELECT OWNER || '.' || TABLE_NAME "
                                                            "FROM emu_col_privs WHERE GRANTEE IN (SELECT NAME FROM G)"));
    objects.bind(1, user);
    while (objects.next())
        grants.objects.insert(objects.value(0).toString());
    const bool dba = grants.roles.contains(QStringLiteral("DBA"));
    grants.anyTable = dba || grants.privileges.contains(QStringLiteral("SELECT ANY TABLE"));
    grants.anyProcedure = dba || grants.privileges.contains(QStringLiteral("EXECUTE ANY PROCEDURE"));
    grants.dictionary = dba || grants.privileges.contains(QStringLiteral("SELECT ANY DICTIONARY"));
    return *m_users.insert(user, grants);
}
