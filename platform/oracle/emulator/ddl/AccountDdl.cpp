#include "platform/oracle/emulator/ddl/AccountDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/catalog/SystemPrivileges.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

// Reads a statement's clauses word by word.
class ClauseReader
{
public:
    explicit ClauseReader(const SqlTokens &tokens, int pos)
        : m_tokens(tokens)
        , m_pos(pos)
    {
    }

    bool atEnd() const { return m_pos >= m_tokens.size(); }
    bool is(const char *word, int ahead = 0) const { return isWordAt(m_tokens, m_pos + ahead, word); }
    bool isOperator(const char *op) const { return !atEnd() && m_tokens.at(m_pos).isOperator(QLatin1StringView(op)); }
    // Moves past `word` when it is next.
    bool take(const char *word)
    {
        if (!is(word))
            return false;
        ++m_pos;
        return true;
    }
    bool takeOperator(const char *op)
    {
        if (!isOperator(op))
            return false;
        ++m_pos;
        return true;
    }
    void expect(const char *word)
    {
        if (!take(word))
            fail(905, QStringLiteral("missing keyword"));
    }
    QString name()
    {
        if (atEnd() || !m_tokens.at(m_pos).isName())
            fail(1935, QStringLiteral("missing user or role name"));
        return checkedIdentifier(m_tokens.at(m_pos++));
    }
    // A password or other secret: a name, a quoted name or a string.
    QString secret()
    {
        if (atEnd())
            fail(988, QStringLiteral("missing or invalid password(s)"));
        const SqlToken &token = m_tokens.at(m_pos++);
        if (token.kind == SqlToken::String)
            return token.stringValue();
        return token.kind == SqlToken::QuotedName ? token.name() : token.text;
    }
    QString string()
    {
        if (atEnd() || m_tokens.at(m_pos).kind != SqlToken::String)
            fail(1780, QStringLiteral("string literal required"));
        return m_tokens.at(m_pos++).stringValue();
    }
    const SqlToken &token() const { return m_tokens.at(m_pos); }
    void skip() { ++m_pos; }
    [[noreturn]] void fail(int code, const QString &message) const
    {
        throw OracleError::fromCode(code, message, atEnd() ? -1 : m_tokens.at(m_pos).offset);
    }

private:
    const SqlTokens &m_tokens;
    int m_pos;
};

QString timeNow()
{
    return storedDateText(QDateTime::currentDateTime());
}

bool roleExists(sqlite3 *db, const QString &role)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_roles WHERE ROLE = ?"), {role}).isValid();
}

// The tablespaces of the Demo instance, as DBA_TABLESPACES lists them.
QString checkedTablespace(ClauseReader &reader)
{
    const QString name = reader.name();
    static const QStringList tablespaces{QStringLiteral("SYSTEM"), QStringLiteral("SYSAUX"), QStringLiteral("UNDOTBS1"),
                                         QStringLiteral("TEMP"), QStringLiteral("USERS")};
    if (!tablespaces.contains(name))
        throw OracleError::fromCode(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
    return name;
}

// QUOTA {n [K|M|G|T] | UNLIMITED} ON tablespace: the bytes, -1 for unlimited.
qint64 quotaBytes(ClauseReader &reader)
{
    if (reader.take("UNLIMITED"))
        return -1;
    if (reader.atEnd() || reader.token().kind != SqlToken::Number)
        reader.fail(2187, QStringLiteral("invalid quota specification"));
    QString text = reader.token().text.toUpper();
    reader.skip();
    if (!reader.atEnd() && !reader.is("ON") && reader.token().kind == SqlToken::Word && reader.token().text.size() == 1)
        text += reader.token().text.toUpper(), reader.skip();
    qint64 factor = 1;
    const QChar unit = text.back();
    if (unit.isLetter()) {
        const int power = QStringLiteral("KMGT").indexOf(unit);
        if (power < 0)
            reader.fail(2187, QStringLiteral("invalid quota specification"));
        factor = qint64(1) << (10 * (power + 1));
        text.chop(1);
    }
    bool ok = false;
    const qint64 amount = text.toLongLong(&ok);
    if (!ok || amount < 0)
        reader.fail(2187, QStringLiteral("invalid quota specification"));
    return amount * factor;
}

void setQuota(sqlite3 *db, const QString &user, const QString &tablespace, qint64 bytes)
{
    if (bytes == 0)
        execSqlite(db, QStringLiteral("DELETE FROM emu_ts_quotas WHERE USERNAME = ? AND TABLESPACE_NAME = ?"), {user, tablespace});
    else
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_ts_quotas VALUES (?, ?, ?)"), {user, tablespace, bytes});
}

// DEFAULT ROLE {ALL [EXCEPT role, ...] | NONE | role, ...}
void setDefaultRoles(sqlite3 *db, const QString &user, ClauseReader &reader)
{
    QStringList named;
    const bool all = reader.take("ALL");
    const bool none = !all && reader.take("NONE");
    if (!none && (!all || reader.take("EXCEPT"))) {
        do {
            const QString role = reader.name();
            if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_role_privs WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {user, role})
                     .isValid())
                throw OracleError::fromCode(1955, QStringLiteral("DEFAULT ROLE '%1' not granted to user").arg(role));
            named.append(role);
        } while (reader.takeOperator(","));
    }
    SqliteStatement update(db, QStringLiteral("UPDATE emu_role_privs SET DEFAULT_ROLE = ? WHERE GRANTEE = ? AND GRANTED_ROLE = ?"));
    SqliteStatement roles(db, QStringLiteral("SELECT GRANTED_ROLE FROM emu_role_privs WHERE GRANTEE = ?"));
    roles.bind(1, user);
    QStringList held;
    while (roles.next())
        held.append(roles.value(0).toString());
    for (const QString &role : std::as_const(held)) {
        const bool isDefault = all ? !named.contains(role) : named.contains(role);
        update.bindAll({isDefault ? QStringLiteral("YES") : QStringLiteral("NO"), user, role}).run();
        update.reset();
    }
}

struct AccountState
{
    bool expired = false;
    bool locked = false;

    QString status() const
    {
        if (expired && locked)
            return QStringLiteral("EXPIRED & LOCKED");
        return expired ? QStringLiteral("EXPIRED") : (locked ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"));
    }
};

// The clauses of CREATE and ALTER USER after the name.
void applyUserClauses(EmulatorDatabase &database, const QString &user, ClauseReader &reader, bool creating)
{
    sqlite3 *db = database.handle();
    const QString current = selectSqliteValue(db, QStringLiteral("SELECT ACCOUNT_STATUS FROM emu_users WHERE USERNAME = ?"), {user}).toString();
    AccountState state{current.contains(u"EXPIRED"), current.contains(u"LOCKED")};
    const AccountState before = state;
    while (!reader.atEnd()) {
        if (reader.take("IDENTIFIED")) {
            if (reader.take("BY")) {
                if (reader.take("VALUES")) {
                    const QString hash = reader.string();
                    if (PasswordHash::workFactorOf(hash) <= 0)
                        reader.fail(988, QStringLiteral("missing or invalid password(s)"));
                    execSqlite(db, QStringLiteral("UPDATE emu_users SET PASSWORD_HASH = ?, AUTHENTICATION_TYPE = 'PASSWORD' WHERE USERNAME = ?"),
                               {hash, user});
                } else {
                    database.setPassword(user, reader.secret());
                    execSqlite(db, QStringLiteral("UPDATE emu_users SET AUTHENTICATION_TYPE = 'PASSWORD' WHERE USERNAME = ?"), {user});
                }
                state.expired = false;
            } else if (reader.is("EXTERNALLY") || reader.is("GLOBALLY")) {
                const QString type = reader.is("EXTERNALLY") ? QStringLiteral("EXTERNAL") : QStringLiteral("GLOBAL");
                reader.skip();
                if (reader.take("AS"))
                    reader.string();
                execSqlite(db, QStringLiteral("UPDATE emu_users SET PASSWORD_HASH = NULL, AUTHENTICATION_TYPE = ? WHERE USERNAME = ?"),
                           {type, user});
            } else {
                reader.fail(988, QStringLiteral("missing or invalid password(s)"));
            }
        } else if (reader.take("DEFAULT")) {
            if (reader.take("ROLE")) {
                if (creating)
                    reader.fail(922, QStringLiteral("missing or invalid option"));
                setDefaultRoles(db, user, reader);
            } else {
                reader.expect("TABLESPACE");
                execSqlite(db, QStringLiteral("UPDATE emu_users SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {checkedTablespace(reader), user});
            }
        } else if (reader.take("TEMPORARY")) {
            reader.expect("TABLESPACE");
            execSqlite(db, QStringLiteral("UPDATE emu_users SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {checkedTablespace(reader), user});
        } else if (reader.take("QUOTA")) {
            const qint64 bytes = quotaBytes(reader);
            reader.expect("ON");
            setQuota(db, user, checkedTablespace(reader), bytes);
        } else if (reader.take("PROFILE")) {
            const QString profile = reader.name();
            if (profile != u"DEFAULT")
                throw OracleError::fromCode(2380, QStringLiteral("profile %1 does not exist").arg(profile));
        } else if (reader.take("PASSWORD")) {
            reader.expect("EXPIRE");
            state.expired = true;
        } else if (reader.take("ACCOUNT")) {
            if (reader.take("LOCK"))
                state.locked = true;
            else if (reader.take("UNLOCK"))
                state.locked = false;
            else
                reader.fail(922, QStringLiteral("missing or invalid option"));
        } else if (reader.take("ENABLE") || reader.take("DISABLE")) {
            reader.expect("EDITIONS");
        } else {
            reader.fail(922, QStringLiteral("missing or invalid option"));
        }
    }
    if (state.status() != before.status() || creating)
        execSqlite(db, QStringLiteral("UPDATE emu_users SET ACCOUNT_STATUS = ?, LOCK_DATE = ?, EXPIRY_DATE = ? WHERE USERNAME = ?"),
                   {state.status(), state.locked ? QVariant(timeNow()) : QVariant(), state.expired ? QVariant(timeNow()) : QVariant(), user});
}

void dropUser(EmulatorDatabase &database, const QString &name, bool cascade)
{
    sqlite3 *db = database.handle();
    SqliteStatement tables(db, QStringLiteral("SELECT type, name FROM sqlite_schema WHERE name LIKE ?1 ESCAPE '\\' "
                                              "AND type IN ('table', 'view') UNION ALL SELECT 'view', NAME FROM emu_temp_views "
                                              "WHERE NAME LIKE ?1 ESCAPE '\\'"));
    const QString objectNames = QString(name).replace(u'_', QLatin1StringView("\\_")) + QStringLiteral(".%");
    tables.bind(1, objectNames);
    QStringList drops;
    while (tables.next())
        drops.append(QStringLiteral("DROP %1 ").arg(tables.value(0).toString().toUpper()) + quotedIdentifier(tables.value(1).toString()));
    const bool ownsObjects = !drops.isEmpty()
                          || selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ?"), {name}).isValid();
    if (ownsObjects && !cascade)
        throw OracleError::fromCode(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(name));
    execSqlite(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    for (const QString &drop : std::as_const(drops))
        execSqlite(db, drop);
    execSqlite(db, QStringLiteral("DELETE FROM emu_temp_views WHERE NAME LIKE ? ESCAPE '\\'"), {objectNames});
    execSqlite(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    for (const char *table : {"emu_objects", "emu_source", "emu_errors", "emu_synonyms", "emu_triggers", "emu_arguments",
                              "emu_tab_comments", "emu_col_comments", "emu_views", "emu_dependencies", "emu_libraries", "emu_db_links"})
        execSqlite(db, QStringLiteral("DELETE FROM %1 WHERE OWNER = ?").arg(QLatin1StringView(table)), {name});
    for (const char *table : {"emu_role_privs", "emu_sys_privs", "emu_tab_privs", "emu_col_privs"})
        execSqlite(db, QStringLiteral("DELETE FROM %1 WHERE GRANTEE = ?").arg(QLatin1StringView(table)), {name});
    execSqlite(db, QStringLiteral("DELETE FROM emu_sequences WHERE SEQUENCE_OWNER = ?"), {name});
    execSqlite(db, QStringLiteral("DELETE FROM emu_ts_quotas WHERE USERNAME = ?"), {name});
    execSqlite(db, QStringLiteral("DELETE FROM emu_users WHERE USERNAME = ?"), {name});
    syncCatalog(db);
}

// NOT IDENTIFIED | IDENTIFIED {BY password | EXTERNALLY | GLOBALLY [AS '...'] | USING package}
void applyRoleIdentification(sqlite3 *db, const QString &role, ClauseReader &reader)
{
    QString type = QStringLiteral("NONE");
    QVariant hash;
    if (reader.take("NOT")) {
        reader.expect("IDENTIFIED");
    } else if (reader.take("IDENTIFIED")) {
        if (reader.take("BY")) {
            type = QStringLiteral("PASSWORD");
            if (reader.take("VALUES")) {
                hash = reader.string();
                if (PasswordHash::workFactorOf(hash.toString()) <= 0)
                    reader.fail(988, QStringLiteral("missing or invalid password(s)"));
            } else {
                hash = PasswordHash::make(reader.secret(), PasswordHash::DefaultWorkFactor);
            }
        } else if (reader.take("EXTERNALLY")) {
            type = QStringLiteral("EXTERNAL");
        } else if (reader.take("GLOBALLY")) {
            type = QStringLiteral("GLOBAL");
            if (reader.take("AS"))
                reader.string();
        } else if (reader.take("USING")) {
            type = QStringLiteral("APPLICATION");
            reader.name();
            while (reader.takeOperator("."))
                reader.name();
        } else {
            reader.fail(988, QStringLiteral("missing or invalid password(s)"));
        }
    }
    if (!reader.atEnd())
        reader.fail(922, QStringLiteral("missing or invalid option"));
    execSqlite(db, QStringLiteral("UPDATE emu_roles SET AUTHENTICATION_TYPE = ?, PASSWORD_HASH = ? WHERE ROLE = ?"), {type, hash, role});
}

// One item of a GRANT's list: its words ("CREATE ANY TABLE", "SELECT", a role) and the columns named after it.
struct GrantItem
{
    QString name;
    QStringList columns;
};

QList<GrantItem> readGrantItems(ClauseReader &reader)
{
    QList<GrantItem> items;
    do {
        GrantItem item;
        QStringList words;
        while (!reader.atEnd() && !reader.is("ON") && !reader.is("TO") && !reader.is("FROM") && !reader.isOperator(",")
               && !reader.isOperator("(")) {
            words.append(reader.token().name());
            reader.skip();
        }
        if (reader.takeOperator("(")) {
            do
                item.columns.append(reader.name());
            while (reader.takeOperator(","));
            if (!reader.takeOperator(")"))
                reader.fail(907, QStringLiteral("missing right parenthesis"));
        }
        if (words.isEmpty())
            reader.fail(990, QStringLiteral("missing or invalid privilege"));
        item.name = words.join(u' ');
        items.append(item);
    } while (reader.takeOperator(","));
    return items;
}

QStringList readGrantees(ClauseReader &reader, EmulatorDatabase &database)
{
    QStringList grantees;
    do {
        const QString grantee = reader.name();
        if (grantee != u"PUBLIC" && !database.userExists(grantee) && !roleExists(database.handle(), grantee))
            throw OracleError::fromCode(1917, QStringLiteral("user or role '%1' does not exist").arg(grantee));
        grantees.append(grantee);
    } while (reader.takeOperator(","));
    return grantees;
}

// Whether `role` holds `other`, directly or through its roles.
bool roleHolds(sqlite3 *db, const QString &role, const QString &other)
{
    return selectSqliteValue(db,
                             QStringLiteral("WITH RECURSIVE H (R) AS (SELECT GRANTED_ROLE FROM emu_role_privs WHERE GRANTEE = ?1 "
                                            "UNION SELECT P.GRANTED_ROLE FROM H JOIN emu_role_privs P ON P.GRANTEE = H.R) "
                                            "SELECT 1 FROM H WHERE R = ?2"),
                             {role, other})
        .isValid();
}

// The system privileges a grant's item names: itself, or every one for ALL PRIVILEGES; none when it
// names a role. Raises ORA-00990 or ORA-01919 when it is neither.
QStringList namedSystemPrivileges(sqlite3 *db, const QString &item)
{
    if (item == u"ALL PRIVILEGES") {
        QStringList all;
        for (const SystemPrivilege &each : systemPrivileges())
            all.append(QString::fromLatin1(each.name));
        return all;
    }
    if (isSystemPrivilege(item))
        return {item};
    if (item.contains(u' '))
        throw OracleError::fromCode(990, QStringLiteral("missing or invalid privilege"));
    if (!roleExists(db, item))
        throw OracleError::fromCode(1919, QStringLiteral("role '%1' does not exist").arg(item));
    return {};
}

void changeRoleGrant(sqlite3 *db, const QString &role, const QString &grantee, bool grant, const QString &adminOption)
{
    if (!grant) {
        execSqlite(db, QStringLiteral("DELETE FROM emu_role_privs WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {grantee, role});
        if (sqlite3_changes(db) == 0)
            throw OracleError::fromCode(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(role, grantee));
        return;
    }
    if (grantee == role || roleHolds(db, role, grantee))
        throw OracleError::fromCode(1934, QStringLiteral("circular role grant detected"));
    execSqlite(db, QStringLiteral("INSERT INTO emu_role_privs (GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, ?) "
                                  "ON CONFLICT (GRANTEE, GRANTED_ROLE) DO UPDATE SET ADMIN_OPTION = excluded.ADMIN_OPTION"),
               {grantee, role, adminOption});
}

void changeSystemGrant(sqlite3 *db, const QString &privilege, const QString &grantee, bool grant, const QString &adminOption)
{
    if (grant) {
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_sys_privs VALUES (?, ?, ?)"), {grantee, privilege, adminOption});
        return;
    }
    execSqlite(db, QStringLiteral("DELETE FROM emu_sys_privs WHERE GRANTEE = ? AND PRIVILEGE = ?"), {grantee, privilege});
    if (sqlite3_changes(db) == 0)
        throw OracleError::fromCode(1952, QStringLiteral("system privileges not granted to '%1'").arg(grantee));
}

// GRANT {system privilege | role}, ... TO grantee, ... [WITH ADMIN OPTION]; REVOKE ... FROM ...
void systemGrant(EmulatorSession &session, ClauseReader &reader, bool grant)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    const QList<GrantItem> items = readGrantItems(reader);
    reader.expect(grant ? "TO" : "FROM");
    const QStringList grantees = readGrantees(reader, database);
    bool admin = false;
    if (grant && reader.take("WITH")) {
        if (!reader.take("ADMIN") && !reader.take("DELEGATE"))
            reader.fail(905, QStringLiteral("missing keyword"));
        reader.expect("OPTION");
        admin = true;
    }
    if (!reader.atEnd())
        reader.fail(933, QStringLiteral("SQL command not properly ended"));
    const QString adminOption = admin ? QStringLiteral("YES") : QStringLiteral("NO");
    for (const GrantItem &item : items) {
        const QStringList privileges = namedSystemPrivileges(db, item.name);
        for (const QString &grantee : grantees) {
            if (privileges.isEmpty())
                changeRoleGrant(db, item.name, grantee, grant, adminOption);
            for (const QString &privilege : privileges)
                changeSystemGrant(db, privilege, grantee, grant, adminOption);
        }
    }
}

// The object a grant names: a directory, or a schema object of any kind (scheduler objects by their
// name, as their owners keep them); job classes and windows are SYS's.
QualifiedName grantedObject(EmulatorSession &session, ClauseReader &reader, QString &objectType)
{
    EmulatorDatabase &database = session.database();
    if (reader.take("DIRECTORY")) {
        const QString name = reader.name();
        if (!selectSqliteValue(database.handle(), QStringLiteral("SELECT 1 FROM emu_directories WHERE DIRECTORY_NAME = ?"), {name}).isValid())
            throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
        objectType = QStringLiteral("DIRECTORY");
        return {QStringLiteral("SYS"), name};
    }
    const QString first = reader.name();
    QString owner;
    QString name = first;
    if (reader.takeOperator(".")) {
        owner = first;
        name = reader.name();
    }
    const QStringList kinds{QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("SEQUENCE"), QStringLiteral("PROCEDURE"),
                            QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"), QStringLiteral("TYPE"), QStringLiteral("LIBRARY"),
                            QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("JOB"), QStringLiteral("PROGRAM"), QStringLiteral("SCHEDULE"),
                            QStringLiteral("CHAIN"), QStringLiteral("JOB CLASS"), QStringLiteral("WINDOW"), QStringLiteral("WINDOW GROUP"),
                            QStringLiteral("QUEUE"), QStringLiteral("DESTINATION"), QStringLiteral("CREDENTIAL")};
    auto object = database.resolveObject(session.schema(), owner == session.schema() ? QString() : owner, name, kinds);
    if (!object && owner.isEmpty())
        object = database.resolveObject(session.schema(), QStringLiteral("SYS"), name,
                                        {QStringLiteral("JOB CLASS"), QStringLiteral("WINDOW"), QStringLiteral("WINDOW GROUP")});
    if (!object)
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
    objectType = selectSqliteValue(database.handle(), QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                                     "ORDER BY OBJECT_TYPE = 'PACKAGE BODY'"),
                                   {object->owner, object->name})
                     .toString();
    return *object;
}

// The privileges ALL gives on an object of the type.
QStringList allPrivileges(const QString &objectType)
{
    if (objectType == u"DIRECTORY")
        return {QStringLiteral("EXECUTE"), QStringLiteral("READ"), QStringLiteral("WRITE")};
    if (objectType == u"SEQUENCE")
        return {QStringLiteral("ALTER"), QStringLiteral("SELECT")};
    if (objectType == u"TABLE" || objectType == u"VIEW" || objectType == u"MATERIALIZED VIEW")
        return {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
                QStringLiteral("REFERENCES"), QStringLiteral("SELECT"), QStringLiteral("UPDATE")};
    return {QStringLiteral("DEBUG"), QStringLiteral("EXECUTE")};
}

// GRANT privilege [(column, ...)], ... ON object TO grantee, ... [WITH GRANT OPTION]; REVOKE ... FROM ...
void objectGrant(EmulatorSession &session, ClauseReader &items, bool grant)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    const QList<GrantItem> privileges = readGrantItems(items);
    items.expect("ON");
    QString objectType;
    const QualifiedName object = grantedObject(session, items, objectType);
    items.expect(grant ? "TO" : "FROM");
    const QStringList grantees = readGrantees(items, database);
    bool grantable = false;
    while (grant && items.take("WITH")) {
        if (items.take("GRANT"))
            grantable = true;
        else
            items.expect("HIERARCHY");
        items.expect("OPTION");
    }
    if (!grant && items.take("CASCADE"))
        items.expect("CONSTRAINTS");
    if (!items.atEnd())
        items.fail(933, QStringLiteral("SQL command not properly ended"));
    // A grant on another's object needs the grant option on it, unless a DBA makes it.
    const QString grantor = session.user();
    if (object.owner != grantor && !database.holdsRole(grantor, QStringLiteral("DBA"))
        && !selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_tab_privs WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? "
                                                 "AND GRANTABLE = 'YES'"),
                              {grantor, object.owner, object.name})
                .isValid())
        throw OracleError::fromCode(1031, QStringLiteral("insufficient privileges"));
    const QString grantableText = grantable ? QStringLiteral("YES") : QStringLiteral("NO");
    for (const GrantItem &item : privileges) {
        QStringList names{item.name};
        if (item.name == u"ALL" || item.name == u"ALL PRIVILEGES")
            names = allPrivileges(objectType);
        for (const QString &grantee : grantees) {
            for (const QString &privilege : std::as_const(names)) {
                if (!grant) {
                    const QList<QVariant> key{grantee, object.owner, object.name, privilege};
                    execSqlite(db, QStringLiteral("DELETE FROM emu_tab_privs WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"), key);
                    int removed = sqlite3_changes(db);
                    execSqlite(db, QStringLiteral("DELETE FROM emu_col_privs WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"), key);
                    removed += sqlite3_changes(db);
                    if (removed == 0 && item.name != u"ALL" && item.name != u"ALL PRIVILEGES")
                        throw OracleError::fromCode(1927, QStringLiteral("cannot REVOKE privileges you did not grant"));
                    continue;
                }
                if (item.columns.isEmpty()) {
                    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_tab_privs VALUES (?, ?, ?, ?, ?, ?)"),
                               {grantee, object.owner, object.name, grantor, privilege, grantableText});
                    continue;
                }
                for (const QString &column : item.columns) {
                    if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                                           {object.owner, object.name, column})
                             .isValid())
                        throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
                    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_col_privs VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               {grantee, object.owner, object.name, column, grantor, privilege, grantableText});
                }
            }
        }
    }
}

} // namespace

namespace AccountDdl {

void runUser(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    const QString verb = tokens.first().name();
    if (kind.nameIndex >= tokens.size())
        throw OracleError::fromCode(1935, QStringLiteral("missing user or role name"));
    const QString name = checkedIdentifier(tokens.at(kind.nameIndex));
    ClauseReader reader(tokens, kind.nameIndex + 1);
    if (verb == u"CREATE") {
        // A schema's objects are named "OWNER.NAME" in SQLite: no owner may look like the emulator's or SQLite's tables.
        if (isInternalTableName(name.toUtf8().constData()))
            throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(name), tokens.at(kind.nameIndex).offset);
        if (database.userExists(name) || roleExists(db, name))
            throw OracleError::fromCode(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(name));
        if (!reader.is("IDENTIFIED"))
            reader.fail(988, QStringLiteral("missing or invalid password(s)"));
        // One transaction: a clause that fails leaves no user behind.
        SqliteSavepoint atomic(db, "emu_user");
        execSqlite(db, QStringLiteral("INSERT INTO emu_users (USERNAME, CREATED) VALUES (?, ?)"), {name, timeNow()});
        applyUserClauses(database, name, reader, true);
        atomic.keep();
        return;
    }
    if (!database.userExists(name))
        throw OracleError::fromCode(1918, QStringLiteral("user '%1' does not exist").arg(name));
    if (verb == u"DROP") {
        dropUser(database, name, reader.take("CASCADE"));
        return;
    }
    SqliteSavepoint atomic(db, "emu_user");
    applyUserClauses(database, name, reader, false);
    atomic.keep();
}

void runRole(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    const QString verb = tokens.first().name();
    if (kind.nameIndex >= tokens.size())
        throw OracleError::fromCode(1937, QStringLiteral("missing or invalid role name"));
    const QString role = checkedIdentifier(tokens.at(kind.nameIndex));
    ClauseReader reader(tokens, kind.nameIndex + 1);
    if (verb == u"CREATE") {
        if (database.userExists(role) || roleExists(db, role))
            throw OracleError::fromCode(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role));
        execSqlite(db, QStringLiteral("INSERT INTO emu_roles (ROLE) VALUES (?)"), {role});
        applyRoleIdentification(db, role, reader);
        // Its maker may pass it on.
        execSqlite(db, QStringLiteral("INSERT INTO emu_role_privs (GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, 'YES')"),
                   {session.user(), role});
        return;
    }
    if (!roleExists(db, role))
        throw OracleError::fromCode(1919, QStringLiteral("role '%1' does not exist").arg(role));
    if (verb == u"ALTER") {
        applyRoleIdentification(db, role, reader);
        return;
    }
    execSqlite(db, QStringLiteral("DELETE FROM emu_roles WHERE ROLE = ?"), {role});
    execSqlite(db, QStringLiteral("DELETE FROM emu_role_privs WHERE GRANTEE = ?1 OR GRANTED_ROLE = ?1"), {role});
    for (const char *table : {"emu_sys_privs", "emu_tab_privs", "emu_col_privs"})
        execSqlite(db, QStringLiteral("DELETE FROM %1 WHERE GRANTEE = ?").arg(QLatin1StringView(table)), {role});
}

void runGrant(EmulatorSession &session, const SqlTokens &tokens, bool grant)
{
    ClauseReader reader(tokens, 1);
    int depth = 0;
    bool onObject = false;
    for (const SqlToken &token : tokens) {
        depth += token.isOperator(QLatin1StringView("(")) - token.isOperator(QLatin1StringView(")"));
        onObject = onObject || (depth == 0 && token.isWord(QLatin1StringView("ON")));
    }
    SqliteSavepoint atomic(session.database().handle(), "emu_grant");
    if (onObject)
        objectGrant(session, reader, grant);
    else
        systemGrant(session, reader, grant);
    atomic.keep();
}

} // namespace AccountDdl
