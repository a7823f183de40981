/*
 * Builds the CREATE TEMP VIEW statements for the dictionary of accounts, roles, grants and server
 * objects. Four helpers each return one group, viewStatements() joins them, and publicNames()
 * reads the names back out of the same statements. The bodies select from the emu_ catalog tables
 * or from constants and not from each other, so the views can be made in any order. What depends
 * on the session goes through the SQL functions ORA_USER() and ORA_HOLDS_ROLE(), which the
 * connection needs by the time a view is read.
 */
#include "platform/oracle/emulator/catalog/SecurityViews.h"

#include "platform/oracle/emulator/catalog/SystemPrivileges.h"

namespace {

// The quotes make "SYS.DBA_USERS" one SQLite identifier with a dot in it, not a view in a schema
// SYS. publicNames() relies on this exact form, so a change of the quotes or the dot concerns it
// too. One arg() call fills both markers, which leaves percent signs inside `body` alone.
QString securityView(const char *name, const QString &body)
{
    return QStringLiteral("CREATE TEMP VIEW \"SYS.%1\" AS %2").arg(QLatin1StringView(name), body);
}

// The grantees whose grants the session has: the logged-on user, PUBLIC and the roles they hold.
QString sessionGrantee(const char *column)
{
    // The outer parentheses keep the OR together should another condition be joined to it.
    return QStringLiteral("(%1 IN (ORA_USER(), 'PUBLIC') OR ORA_HOLDS_ROLE(%1) = 1)").arg(QLatin1StringView(column));
}

QStringList accountViews()
{
    const QString users = QStringLiteral(
        "SELECT USERNAME, USER_ID, NULL AS PASSWORD, ACCOUNT_STATUS, LOCK_DATE, EXPIRY_DATE, DEFAULT_TABLESPACE, "
        "TEMPORARY_TABLESPACE, CREATED, PROFILE, 'DEFAULT_CONSUMER_GROUP' AS INITIAL_RSRC_CONSUMER_GROUP, NULL AS EXTERNAL_NAME, "
        "AUTHENTICATION_TYPE, 'NO' AS COMMON, CASE WHEN USERNAME IN ('SYS', 'SYSTEM') THEN 'Y' ELSE 'N' END AS ORACLE_MAINTAINED, "
        "LAST_LOGIN FROM emu_users");
    // A negative MAX_BYTES shows as -1 blocks; other values are divided by the block size of 8192
    // bytes, so 10485760 bytes give 1280 blocks.
    const QString quotas = QStringLiteral(
        "SELECT TABLESPACE_NAME, USERNAME, 0 AS BYTES, MAX_BYTES, 0 AS BLOCKS, "
        "CASE WHEN MAX_BYTES < 0 THEN -1 ELSE MAX_BYTES / 8192 END AS MAX_BLOCKS, 'NO' AS DROPPED FROM emu_ts_quotas");
    // USER_TS_QUOTAS filters the query of DBA_TS_QUOTAS as a subquery, so both compute the blocks
    // alike. DBA_PROFILES reads no table: its one profile has fixed limits, and the first SELECT
    // of the UNION ALL names the columns. LIMIT is quoted because it is an SQLite keyword.
    return {
        securityView("DBA_USERS", users),
        securityView("USER_USERS", QStringLiteral("SELECT USERNAME, USER_ID, ACCOUNT_STATUS, LOCK_DATE, EXPIRY_DATE, DEFAULT_TABLESPACE, "
                                                  "TEMPORARY_TABLESPACE, CREATED, AUTHENTICATION_TYPE, LAST_LOGIN FROM emu_users "
                                                  "WHERE USERNAME = ORA_USER()")),
        securityView("DBA_TS_QUOTAS", quotas),
        securityView("USER_TS_QUOTAS", QStringLiteral("SELECT TABLESPACE_NAME, BYTES, MAX_BYTES, BLOCKS, MAX_BLOCKS, DROPPED "
                                                      "FROM (%1) WHERE USERNAME = ORA_USER()").arg(quotas)),
        securityView("DBA_PROFILES", QStringLiteral("SELECT 'DEFAULT' AS PROFILE, RESOURCE_NAME, RESOURCE_TYPE, \"LIMIT\", 'NO' AS COMMON "
                                                    "FROM (SELECT 'SESSIONS_PER_USER' AS RESOURCE_NAME, 'KERNEL' AS RESOURCE_TYPE, "
                                                    "'UNLIMITED' AS \"LIMIT\" UNION ALL SELECT 'CONNECT_TIME', 'KERNEL', 'UNLIMITED' "
                                                    "UNION ALL SELECT 'IDLE_TIME', 'KERNEL', 'UNLIMITED' "
                                                    "UNION ALL SELECT 'FAILED_LOGIN_ATTEMPTS', 'PASSWORD', '10' "
                                                    "UNION ALL SELECT 'PASSWORD_LIFE_TIME', 'PASSWORD', '180' "
                                                    "UNION ALL SELECT 'PASSWORD_LOCK_TIME', 'PASSWORD', '1')")),
    };
}

QStringList roleViews()
{
    // Makes one VALUES row per privilege, of the form (number, 'name'). The name is quoted as it
    // stands, so it may not hold an apostrophe, and there must be at least one privilege, since
    // VALUES without a row is a syntax error.
    QStringList privilegeMap;
    for (const SystemPrivilege &privilege : systemPrivileges())
        privilegeMap.append(QStringLiteral("(%1, '%2')").arg(privilege.number).arg(QLatin1StringView(privilege.name)));
    const QString roleGrants = QStringLiteral("SELECT GRANTEE, GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE FROM emu_role_privs");
    // USER_ROLE_PRIVS and USER_SYS_PRIVS list grants made directly to the user or PUBLIC, while
    // SESSION_ROLES and SESSION_PRIVS also follow ORA_HOLDS_ROLE(). SESSION_PRIVS needs DISTINCT
    // because one privilege can arrive both directly and through a role. The ROLE_ views take a
    // grantee for a role when emu_roles lists it. SQLite calls the columns of a VALUES list
    // column1 and column2, hence the renaming in SYSTEM_PRIVILEGE_MAP.
    return {
        securityView("DBA_ROLES", QStringLiteral("SELECT ROLE, CASE AUTHENTICATION_TYPE WHEN 'NONE' THEN 'NO' WHEN 'PASSWORD' THEN 'YES' "
                                                 "ELSE AUTHENTICATION_TYPE END AS PASSWORD_REQUIRED, AUTHENTICATION_TYPE, "
                                                 "CASE WHEN ROLE IN ('CONNECT', 'RESOURCE', 'DBA') THEN 'Y' ELSE 'N' END AS ORACLE_MAINTAINED "
                                                 "FROM emu_roles")),
        securityView("DBA_ROLE_PRIVS", roleGrants),
        securityView("USER_ROLE_PRIVS", QStringLiteral("SELECT GRANTEE AS USERNAME, GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE "
                                                       "FROM emu_role_privs WHERE GRANTEE IN (ORA_USER(), 'PUBLIC')")),
        securityView("ROLE_ROLE_PRIVS", QStringLiteral("SELECT GRANTEE AS ROLE, GRANTED_ROLE, ADMIN_OPTION FROM emu_role_privs "
                                                       "WHERE GRANTEE IN (SELECT ROLE FROM emu_roles)")),
        securityView("SESSION_ROLES", QStringLiteral("SELECT ROLE FROM emu_roles WHERE ORA_HOLDS_ROLE(ROLE) = 1")),
        securityView("DBA_SYS_PRIVS", QStringLiteral("SELECT GRANTEE, PRIVILEGE, ADMIN_OPTION FROM emu_sys_privs")),
        securityView("USER_SYS_PRIVS", QStringLiteral("SELECT GRANTEE AS USERNAME, PRIVILEGE, ADMIN_OPTION FROM emu_sys_privs "
                                                      "WHERE GRANTEE IN (ORA_USER(), 'PUBLIC')")),
        securityView("ROLE_SYS_PRIVS", QStringLiteral("SELECT GRANTEE AS ROLE, PRIVILEGE, ADMIN_OPTION FROM emu_sys_privs "
                                                      "WHERE GRANTEE IN (SELECT ROLE FROM emu_roles)")),
        securityView("SESSION_PRIVS", QStringLiteral("SELECT DISTINCT PRIVILEGE FROM emu_sys_privs WHERE ")
                                          + sessionGrantee("GRANTEE")),
        securityView("SYSTEM_PRIVILEGE_MAP", QStringLiteral("SELECT column1 AS PRIVILEGE, column2 AS NAME, 0 AS PROPERTY FROM (VALUES %1)")
                                                 .arg(privilegeMap.join(QLatin1StringView(", ")))),
    };
}

// Object grants (on tables, units, directories, scheduler objects: by name) and column grants.
QStringList objectGrantViews()
{
    // Ends without a WHERE, so that the views below can append their own condition; the two column
    // grant queries do the same.
    const QString tabPrivs = QStringLiteral(
        "SELECT GRANTEE, OWNER, TABLE_NAME, GRANTOR, PRIVILEGE, GRANTABLE, 'NO' AS HIERARCHY FROM emu_tab_privs");
    const QString colPrivs = QStringLiteral(
        "SELECT GRANTEE, OWNER, TABLE_NAME, COLUMN_NAME, GRANTOR, PRIVILEGE, GRANTABLE FROM emu_col_privs");
    // OWNER is renamed for the result only: the appended WHERE still sees the table's own column
    // OWNER.
    const QString allColPrivs = QStringLiteral(
        "SELECT GRANTOR, GRANTEE, OWNER AS TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, PRIVILEGE, GRANTABLE FROM emu_col_privs");
    // When SCOTT grants SELECT on SCOTT.EMP to HR, SCOTT finds the row in ALL_TAB_PRIVS_MADE, HR
    // in ALL_TAB_PRIVS_RECD and both in USER_TAB_PRIVS. Testing OWNER besides GRANTOR shows the
    // owner what other users granted on the table. ROLE_TAB_PRIVS stacks table and column grants,
    // so its two SELECTs must keep the same column order.
    return {
        securityView("DBA_TAB_PRIVS", tabPrivs),
        // Grants the user made, received, or that PUBLIC received.
        securityView("ALL_TAB_PRIVS", QStringLiteral("SELECT GRANTOR, GRANTEE, OWNER AS TABLE_SCHEMA, TABLE_NAME, PRIVILEGE, GRANTABLE, "
                                                     "'NO' AS HIERARCHY FROM emu_tab_privs WHERE ORA_USER() IN (GRANTOR, GRANTEE, OWNER) "
                                                     "OR GRANTEE = 'PUBLIC'")),
        securityView("USER_TAB_PRIVS", tabPrivs + QStringLiteral(" WHERE ORA_USER() IN (GRANTOR, GRANTEE, OWNER)")),
        securityView("ALL_TAB_PRIVS_MADE", tabPrivs + QStringLiteral(" WHERE ORA_USER() IN (GRANTOR, OWNER)")),
        securityView("ALL_TAB_PRIVS_RECD", tabPrivs + QStringLiteral(" WHERE GRANTEE IN (ORA_USER(), 'PUBLIC')")),
        securityView("ROLE_TAB_PRIVS", QStringLiteral("SELECT GRANTEE AS ROLE, OWNER, TABLE_NAME, NULL AS COLUMN_NAME, PRIVILEGE, GRANTABLE "
                                                      "FROM emu_tab_privs WHERE GRANTEE IN (SELECT ROLE FROM emu_roles) UNION ALL "
                                                      "SELECT GRANTEE, OWNER, TABLE_NAME, COLUMN_NAME, PRIVILEGE, GRANTABLE "
                                                      "FROM emu_col_privs WHERE GRANTEE IN (SELECT ROLE FROM emu_roles)")),
        securityView("DBA_COL_PRIVS", colPrivs),
        securityView("ALL_COL_PRIVS", allColPrivs + QStringLiteral(" WHERE ORA_USER() IN (GRANTOR, GRANTEE, OWNER) OR GRANTEE = 'PUBLIC'")),
        securityView("USER_COL_PRIVS", colPrivs + QStringLiteral(" WHERE ORA_USER() IN (GRANTOR, GRANTEE, OWNER)")),
        securityView("ALL_COL_PRIVS_MADE", colPrivs + QStringLiteral(" WHERE ORA_USER() IN (GRANTOR, OWNER)")),
        securityView("ALL_COL_PRIVS_RECD", colPrivs + QStringLiteral(" WHERE GRANTEE IN (ORA_USER(), 'PUBLIC')")),
    };
}

// Directories belong to SYS; a public link's owner is PUBLIC. A link's password is never kept.
QStringList serverObjectViews()
{
    const QString directories = QStringLiteral(
        "SELECT 'SYS' AS OWNER, DIRECTORY_NAME, DIRECTORY_PATH, 0 AS ORIGIN_CON_ID FROM emu_directories");
    const QString libraries = QStringLiteral(
        "SELECT OWNER, LIBRARY_NAME, FILE_SPEC, 'Y' AS DYNAMIC, 'VALID' AS STATUS FROM emu_libraries");
    const QString links = QStringLiteral("SELECT OWNER, DB_LINK, USERNAME, HOST, CREATED FROM emu_db_links");
    // USER_LIBRARIES selects from the common text, so that the constants DYNAMIC and STATUS are
    // written once. ALL_DB_LINKS adds the public links to the user's own; USER_DB_LINKS leaves
    // them out.
    return {
        securityView("ALL_DIRECTORIES", directories),
        securityView("DBA_DIRECTORIES", directories),
        securityView("ALL_LIBRARIES", libraries),
        securityView("DBA_LIBRARIES", libraries),
        securityView("USER_LIBRARIES", QStringLiteral("SELECT LIBRARY_NAME, FILE_SPEC, DYNAMIC, STATUS FROM (%1) WHERE OWNER = ORA_USER()")
                                           .arg(libraries)),
        securityView("ALL_DB_LINKS", links + QStringLiteral(" WHERE OWNER IN (ORA_USER(), 'PUBLIC')")),
        securityView("DBA_DB_LINKS", links),
        securityView("USER_DB_LINKS", QStringLiteral("SELECT DB_LINK, USERNAME, NULL AS PASSWORD, HOST, CREATED FROM emu_db_links "
                                                     "WHERE OWNER = ORA_USER()")),
    };
}

} // namespace

namespace SecurityViews {

QStringList viewStatements()
{
    return accountViews() + roleViews() + objectGrantViews() + serverObjectViews();
}

QStringList publicNames()
{
    QStringList names;
    // The text between the first two double quotes is SYS.DBA_USERS, and what follows its first
    // dot is DBA_USERS. A view added to one of the groups is thus listed without a second list to
    // maintain.
    for (const QString &statement : viewStatements())
        names.append(statement.section(u'"', 1, 1).section(u'.', 1));
    return names;
}

} // namespace SecurityViews
