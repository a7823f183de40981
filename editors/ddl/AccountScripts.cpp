#include "editors/ddl/AccountScripts.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/GranteeScript.h"
#include "objects/operations/DictionaryRows.h"

namespace {

DdlStatement passwordNotice()
{
    return {{QStringLiteral("-- No password is known here: put it in place of the mask before running")}, DdlStatement::End::None};
}

QString identifiedBy(const QString &passwordMask)
{
    return QStringLiteral("  identified by \"") + passwordMask + u'"';
}

// A tablespace or profile as typed, through the quoting helper.
QString writtenName(const QString &typed)
{
    return AnsiUpperCaseForObjNameIgnoreCase(typed.trimmed());
}

bool sameName(const QString &typed, const QString &stored)
{
    return writtenName(typed) == AnsiUpperCaseForObjName(stored);
}

DdlBlock accountBlock(const char *comment, QList<DdlStatement> statements)
{
    return DdlBlock{QString::fromLatin1(comment), std::move(statements)};
}

} // namespace

std::optional<StoredUser> ReadStoredUser(OracleSession &session, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select * from sys.dba_users where username = :u"),
                                         {QStringLiteral("u")}, {name});
    if (rows.isEmpty())
        return std::nullopt;
    StoredUser stored;
    stored.hasAuthenticationType = rows.columns.contains(QStringLiteral("AUTHENTICATION_TYPE"));
    stored.authenticationType = rows.text(0, QStringLiteral("AUTHENTICATION_TYPE"));
    stored.accountStatus = rows.text(0, QStringLiteral("ACCOUNT_STATUS"));
    stored.defaultTablespace = rows.text(0, QStringLiteral("DEFAULT_TABLESPACE"));
    stored.temporaryTablespace = rows.text(0, QStringLiteral("TEMPORARY_TABLESPACE"));
    stored.profile = rows.text(0, QStringLiteral("PROFILE"));
    stored.lastLogin = rows.text(0, QStringLiteral("LAST_LOGIN"));
    return stored;
}

UserAccount AccountOfStoredUser(const QString &name, const StoredUser &stored)
{
    UserAccount account;
    account.name = name;
    account.externally = stored.hasAuthenticationType && stored.authenticationType == u"EXTERNAL";
    account.passwordExpire = stored.accountStatus.contains(QStringLiteral("EXPIRED"));
    account.accountLocked = stored.accountStatus.contains(QStringLiteral("LOCKED"));
    account.defaultTablespace = stored.defaultTablespace;
    account.temporaryTablespace = stored.temporaryTablespace;
    account.profile = stored.profile;
    return account;
}

DdlBlock UserCreateBlock(const UserAccount &account, const QString &passwordMask)
{
    QList<DdlStatement> statements;
    QStringList lines{QStringLiteral("create user ") + account.name};
    if (account.externally) {
        lines << QStringLiteral("  identified externally");
    } else {
        if (account.password.isEmpty())
            statements << passwordNotice();
        lines << identifiedBy(passwordMask);
    }
    if (!account.defaultTablespace.trimmed().isEmpty())
        lines << QStringLiteral("  default tablespace ") + writtenName(account.defaultTablespace);
    if (!account.temporaryTablespace.trimmed().isEmpty())
        lines << QStringLiteral("  temporary tablespace ") + writtenName(account.temporaryTablespace);
    if (!account.profile.trimmed().isEmpty())
        lines << QStringLiteral("  profile ") + writtenName(account.profile);
    if (account.passwordExpire)
        lines << QStringLiteral("  password expire");
    if (account.accountLocked)
        lines << QStringLiteral("  account lock");
    statements << DdlStatement{lines, DdlStatement::End::Ddl};
    return accountBlock("Create the user", statements);
}

DdlBlock UserAlterBlock(const StoredUser &stored, const UserAccount &account, const QString &passwordMask)
{
    QStringList clauses;
    if (account.externally && stored.authenticationType != u"EXTERNAL")
        clauses << QStringLiteral("  identified externally");
    else if (!account.externally && !account.password.isEmpty())
        clauses << identifiedBy(passwordMask);
    if (!account.defaultTablespace.trimmed().isEmpty() && !sameName(account.defaultTablespace, stored.defaultTablespace))
        clauses << QStringLiteral("  default tablespace ") + writtenName(account.defaultTablespace);
    if (!account.temporaryTablespace.trimmed().isEmpty() && !sameName(account.temporaryTablespace, stored.temporaryTablespace))
        clauses << QStringLiteral("  temporary tablespace ") + writtenName(account.temporaryTablespace);
    if (!account.profile.trimmed().isEmpty() && !sameName(account.profile, stored.profile))
        clauses << QStringLiteral("  profile ") + writtenName(account.profile);
    const bool locked = stored.accountStatus.contains(QStringLiteral("LOCKED"));
    if (account.accountLocked && !locked)
        clauses << QStringLiteral("  account lock");
    else if (!account.accountLocked && locked)
        clauses << QStringLiteral("  account unlock");
    if (account.passwordExpire && !stored.accountStatus.contains(QStringLiteral("EXPIRED")))
        clauses << QStringLiteral("  password expire");
    if (clauses.isEmpty())
        return accountBlock("Modify the user", {});
    return accountBlock("Modify the user", {DdlStatement{QStringList{QStringLiteral("alter user ") + account.name} + clauses, DdlStatement::End::Ddl}});
}

RoleIdentification ReadRoleIdentification(OracleSession &session, const QString &name)
{
    try {
        const DictionaryRows rows = ReadRows(session, QStringLiteral("select authentication_type from dba_roles where role = :n"),
                                             {QStringLiteral("n")}, {name});
        const QString type = rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
        if (type == u"PASSWORD")
            return RoleIdentification::Password;
        if (type == u"EXTERNAL")
            return RoleIdentification::Externally;
    } catch (const std::exception &) {
        // Without the view (or its column) the role shows as not identified.
    }
    return RoleIdentification::NotIdentified;
}

namespace {

QList<DdlStatement> roleIdentification(const QString &head, RoleIdentification identification, const QString &password,
                                       const QString &passwordMask)
{
    QList<DdlStatement> statements;
    QString clause;
    switch (identification) {
    case RoleIdentification::NotIdentified: clause = QStringLiteral("  not identified"); break;
    case RoleIdentification::Externally: clause = QStringLiteral("  identified externally"); break;
    case RoleIdentification::Password:
        if (password.isEmpty())
            statements << passwordNotice();
        clause = identifiedBy(passwordMask);
        break;
    }
    statements << DdlStatement{{head, clause}, DdlStatement::End::Ddl};
    return statements;
}

} // namespace

DdlBlock RoleCreateBlock(const QString &name, RoleIdentification identification, const QString &password,
                         const QString &passwordMask)
{
    return accountBlock("Create the role", roleIdentification(QStringLiteral("create role ") + name, identification, password, passwordMask));
}

DdlBlock RoleAlterBlock(const QString &name, RoleIdentification loaded, RoleIdentification identification,
                        const QString &password, const QString &passwordMask)
{
    if (identification == loaded && password.isEmpty())
        return accountBlock("Modify the role", {});
    return accountBlock("Modify the role", roleIdentification(QStringLiteral("alter role ") + name, identification, password, passwordMask));
}

QString PasswordProblem(const QString &password)
{
    return password.contains(u'"') ? QStringLiteral("A password cannot hold a double quote.") : QString();
}

QString UserDdl(OracleSession &session, const QString &name, const DdlContext &context, const QString &passwordMask)
{
    const std::optional<StoredUser> stored = ReadStoredUser(session, name);
    if (!stored)
        return {};
    const QString written = AnsiUpperCaseForObjName(name);
    const GranteeDef privileges = LoadPrivs(ReadGranteePrivs(session, GranteeKind::User, name), context);
    QList<DdlBlock> script{UserCreateBlock(AccountOfStoredUser(written, *stored), passwordMask)};
    script << CheckChangePrivileges({}, privileges, written, true, GranteeKind::User);
    return RenderDdl(script, context);
}

QString RoleDdl(OracleSession &session, const QString &name, const DdlContext &context, const QString &passwordMask)
{
    const QString written = AnsiUpperCaseForObjName(name);
    const GranteeDef privileges = LoadPrivs(ReadGranteePrivs(session, GranteeKind::Role, name), context);
    QList<DdlBlock> script{RoleCreateBlock(written, ReadRoleIdentification(session, name), {}, passwordMask)};
    script << CheckChangePrivileges({}, privileges, written, true, GranteeKind::Role);
    return RenderDdl(script, context);
}
