#include "platform/oracle/emulator/packages/SecurityObjectDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

QString quotedText(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1StringView("''")) + u'\'';
}

[[noreturn]] void notFound(const QString &type, const QString &name, const QString &schema)
{
    throw OracleError::fromCode(31603, QStringLiteral("object \"%1\" of type %2 not found in schema \"%3\"").arg(name, type, schema));
}

// A quota in the largest unit that divides it.
QString quotaText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("UNLIMITED");
    for (const auto &[unit, size] : {std::pair{'T', qint64(1) << 40}, {'G', qint64(1) << 30}, {'M', qint64(1) << 20}, {'K', qint64(1) << 10}}) {
        if (bytes % size == 0)
            return QString::number(bytes / size) + QLatin1Char(unit);
    }
    return QString::number(bytes);
}

} // namespace

SecurityObjectDdl::SecurityObjectDdl(sqlite3 *db, Viewer viewer, bool sqlTerminator)
    : m_db(db)
    , m_viewer(std::move(viewer))
    , m_sqlTerminator(sqlTerminator)
{
}

bool SecurityObjectDdl::serves(const QString &type)
{
    static const QStringList types{QStringLiteral("USER"), QStringLiteral("ROLE"), QStringLiteral("DB_LINK"), QStringLiteral("DIRECTORY"),
                                   QStringLiteral("LIBRARY")};
    return types.contains(type.toUpper());
}

QString SecurityObjectDdl::end() const
{
    return m_sqlTerminator ? QStringLiteral(";\n") : QStringLiteral("\n");
}

QString SecurityObjectDdl::objectDdl(const QString &type, const QString &name, const QString &schema) const
{
    const QString kind = type.toUpper();
    const bool directory = kind == u"DIRECTORY";
    const QString owner = kind == u"USER" ? name : (kind == u"ROLE" || directory ? QString() : schema);
    if (!directory && !sees(owner) && !(kind == u"DB_LINK" && owner == u"PUBLIC"))
        notFound(kind, name, schema);
    if (kind == u"USER")
        return userDdl(name);
    if (kind == u"ROLE")
        return roleDdl(name);
    if (kind == u"DB_LINK")
        return linkDdl(schema, name);
    if (kind == u"DIRECTORY") {
        const QVariant path = selectSqliteValue(m_db, QStringLiteral("SELECT DIRECTORY_PATH FROM emu_directories WHERE DIRECTORY_NAME = ?"), {name});
        if (!path.isValid())
            notFound(kind, name, QStringLiteral("SYS"));
        return QStringLiteral("CREATE OR REPLACE DIRECTORY %1 AS %2").arg(quotedIdentifier(name), quotedText(path.toString())) + end();
    }
    const QVariant path = selectSqliteValue(m_db, QStringLiteral("SELECT FILE_SPEC FROM emu_libraries WHERE OWNER = ? AND LIBRARY_NAME = ?"),
                                            {schema, name});
    if (!path.isValid())
        notFound(kind, name, schema);
    return QStringLiteral("CREATE OR REPLACE LIBRARY %1.%2 AS %3").arg(quotedIdentifier(schema), quotedIdentifier(name), quotedText(path.toString()))
         + end();
}

QString SecurityObjectDdl::userDdl(const QString &user) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT PASSWORD_HASH, AUTHENTICATION_TYPE, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, "
                                             "ACCOUNT_STATUS FROM emu_users WHERE USERNAME = ?"));
    row.bind(1, user);
    if (!row.next())
        notFound(QStringLiteral("USER"), user, QString());
    const QString authentication = row.value(1).toString();
    QString ddl = QStringLiteral("CREATE USER %1 IDENTIFIED ").arg(quotedIdentifier(user));
    if (authentication == u"PASSWORD")
        ddl += QStringLiteral("BY VALUES ") + quotedText(row.value(0).toString());
    else
        ddl += authentication == u"GLOBAL" ? QStringLiteral("GLOBALLY") : QStringLiteral("EXTERNALLY");
    ddl += QStringLiteral("\n  DEFAULT TABLESPACE %1\n  TEMPORARY TABLESPACE %2")
               .arg(quotedIdentifier(row.value(2).toString()), quotedIdentifier(row.value(3).toString()));
    const QString status = row.value(4).toString();
    if (status.contains(u"EXPIRED"))
        ddl += QStringLiteral("\n  PASSWORD EXPIRE");
    if (status.contains(u"LOCKED"))
        ddl += QStringLiteral("\n  ACCOUNT LOCK");
    return ddl + end();
}

QString SecurityObjectDdl::roleDdl(const QString &role) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT AUTHENTICATION_TYPE, PASSWORD_HASH FROM emu_roles WHERE ROLE = ?"));
    row.bind(1, role);
    if (!row.next())
        notFound(QStringLiteral("ROLE"), role, QString());
    const QString authentication = row.value(0).toString();
    QString ddl = QStringLiteral("CREATE ROLE ") + quotedIdentifier(role);
    if (authentication == u"PASSWORD")
        ddl += QStringLiteral(" IDENTIFIED BY VALUES ") + quotedText(row.value(1).toString());
    else if (authentication == u"EXTERNAL")
        ddl += QStringLiteral(" IDENTIFIED EXTERNALLY");
    else if (authentication == u"GLOBAL")
        ddl += QStringLiteral(" IDENTIFIED GLOBALLY");
    return ddl + end();
}

// The link's password is not kept: the statement carries a placeholder in its place.
QString SecurityObjectDdl::linkDdl(const QString &owner, const QString &link) const
{
    SqliteStatement row(m_db, QStringLiteral("SELECT USERNAME, HOST, SHARED FROM emu_db_links WHERE OWNER = ? AND DB_LINK = ?"));
    row.bind(1, owner).bind(2, link);
    if (!row.next())
        notFound(QStringLiteral("DB_LINK"), link, owner);
    QString ddl = QStringLiteral("CREATE %1%2DATABASE LINK %3")
                      .arg(row.value(2).toString() == u"YES" ? QStringLiteral("SHARED ") : QString(),
                           owner == u"PUBLIC" ? QStringLiteral("PUBLIC ") : QString(), quotedIdentifier(link));
    if (!row.value(0).isNull()) {
        const QString user = row.value(0).toString();
        ddl += QStringLiteral("\n  CONNECT TO ") + (user == u"CURRENT_USER" ? user : quotedIdentifier(user) + QStringLiteral(" IDENTIFIED BY VALUES ':1'"));
    }
    if (!row.value(1).isNull())
        ddl += QStringLiteral("\n  USING ") + quotedText(row.value(1).toString());
    return ddl + end();
}

QString SecurityObjectDdl::grantedDdl(const QString &type, const QString &grantee) const
{
    const QString kind = type.toUpper();
    const QString to = quotedIdentifier(grantee);
    QStringList statements;
    if (!sees(grantee))
        throw OracleError::fromCode(31608, QStringLiteral("specified object of type %1 not found").arg(kind));
    if (kind == u"SYSTEM_GRANT" || kind == u"ROLE_GRANT") {
        SqliteStatement rows(m_db, kind == u"SYSTEM_GRANT"
                                       ? QStringLiteral("SELECT PRIVILEGE, ADMIN_OPTION FROM emu_sys_privs WHERE GRANTEE = ? ORDER BY PRIVILEGE")
                                       : QStringLiteral("SELECT GRANTED_ROLE, ADMIN_OPTION FROM emu_role_privs WHERE GRANTEE = ? ORDER BY GRANTED_ROLE"));
        rows.bind(1, grantee);
        while (rows.next()) {
            const QString what = kind == u"SYSTEM_GRANT" ? rows.value(0).toString() : quotedIdentifier(rows.value(0).toString());
            statements.append(QStringLiteral("GRANT %1 TO %2%3").arg(what, to, rows.value(1).toString() == u"YES" ? QStringLiteral(" WITH ADMIN OPTION") : QString()));
        }
    } else if (kind == u"OBJECT_GRANT") {
        SqliteStatement rows(m_db, QStringLiteral("SELECT PRIVILEGE, NULL, OWNER, TABLE_NAME, GRANTABLE, "
                                                  "(SELECT 1 FROM emu_directories D WHERE T.OWNER = 'SYS' AND D.DIRECTORY_NAME = T.TABLE_NAME) "
                                                  "FROM emu_tab_privs T WHERE GRANTEE = ?1 "
                                                  "UNION ALL SELECT PRIVILEGE, COLUMN_NAME, OWNER, TABLE_NAME, GRANTABLE, NULL "
                                                  "FROM emu_col_privs WHERE GRANTEE = ?1 ORDER BY 3, 4, 1, 2"));
        rows.bind(1, grantee);
        while (rows.next()) {
            const QString columns = rows.value(1).isNull() ? QString() : QStringLiteral(" (%1)").arg(quotedIdentifier(rows.value(1).toString()));
            const QString object = rows.value(5).isNull()
                ? QString(quotedIdentifier(rows.value(2).toString()) + u'.' + quotedIdentifier(rows.value(3).toString()))
                : QString(QStringLiteral("DIRECTORY ") + quotedIdentifier(rows.value(3).toString()));
            statements.append(QStringLiteral("GRANT %1%2 ON %3 TO %4%5")
                                  .arg(rows.value(0).toString(), columns, object, to,
                                       rows.value(4).toString() == u"YES" ? QStringLiteral(" WITH GRANT OPTION") : QString()));
        }
    } else if (kind == u"DEFAULT_ROLE") {
        SqliteStatement rows(m_db, QStringLiteral("SELECT GRANTED_ROLE, DEFAULT_ROLE FROM emu_role_privs WHERE GRANTEE = ? ORDER BY 1"));
        rows.bind(1, grantee);
        QStringList defaults;
        bool allDefault = true;
        while (rows.next()) {
            if (rows.value(1).toString() == u"YES")
                defaults.append(quotedIdentifier(rows.value(0).toString()));
            else
                allDefault = false;
        }
        if (!defaults.isEmpty() || !allDefault)
            statements.append(QStringLiteral("ALTER USER %1 DEFAULT ROLE %2")
                                  .arg(to, allDefault ? QStringLiteral("ALL") : (defaults.isEmpty() ? QStringLiteral("NONE") : defaults.join(QLatin1StringView(", ")))));
    } else if (kind == u"TABLESPACE_QUOTA") {
        SqliteStatement rows(m_db, QStringLiteral("SELECT TABLESPACE_NAME, MAX_BYTES FROM emu_ts_quotas WHERE USERNAME = ? ORDER BY 1"));
        rows.bind(1, grantee);
        while (rows.next())
            statements.append(QStringLiteral("ALTER USER %1 QUOTA %2 ON %3").arg(to, quotaText(rows.value(1).toLongLong()), quotedIdentifier(rows.value(0).toString())));
    }
    if (statements.isEmpty())
        throw OracleError::fromCode(31608, QStringLiteral("specified object of type %1 not found").arg(kind));
    QString ddl;
    for (const QString &statement : std::as_const(statements))
        ddl += QStringLiteral("  ") + statement + end();
    return ddl;
}
