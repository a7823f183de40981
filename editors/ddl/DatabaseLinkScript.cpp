#include "editors/ddl/DatabaseLinkScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

namespace {

bool isCurrentUser(const QString &user)
{
    return user.trimmed().compare(QLatin1StringView("CURRENT_USER"), Qt::CaseInsensitive) == 0;
}

// ` identified by "<mask>"` when a password was typed.
QString identifiedBy(const QString &password, const QString &mask)
{
    return password.isEmpty() ? QString() : QStringLiteral(" identified by \"") + mask + u'"';
}

} // namespace

QString DatabaseLinkName(const QString &typed)
{
    const QString name = typed.trimmed();
    const qsizetype at = name.indexOf(u'@');
    QStringList parts = (at < 0 ? name : name.left(at)).split(u'.');
    if (at >= 0)
        parts << name.mid(at + 1);
    QStringList written;
    for (const QString &part : std::as_const(parts)) {
        if (part.isEmpty() || part.contains(u'"'))
            return {};
        written << GetEngNameIgnoreCase(part);
    }
    const QString local = (at < 0 ? written : written.mid(0, written.size() - 1)).join(u'.');
    return at < 0 ? local : local + u'@' + written.last();
}

QString DatabaseLinkUser(const QString &typed)
{
    const QString user = typed.trimmed();
    return isCurrentUser(user) ? QStringLiteral("CURRENT_USER") : GetEngNameIgnoreCase(user);
}

QList<DdlBlock> DatabaseLinkScript(const DatabaseLinkDef &def, const QString &passwordMask)
{
    const QString name = DatabaseLinkName(def.name);
    QList<DdlBlock> script;
    if (def.dropFirst) {
        DdlBlock drop{QStringLiteral("Drop database link"),
                      {{{QStringLiteral("drop ") + (def.isPublic ? QStringLiteral("public ") : QString())
                         + QStringLiteral("database link ") + name},
                        DdlStatement::End::Ddl}}};
        drop.blankAfter = true;
        script << drop;
    }
    QStringList lines{QStringLiteral("create ") + (def.shared ? QStringLiteral("shared ") : QString())
                      + (def.isPublic ? QStringLiteral("public ") : QString()) + QStringLiteral("database link ") + name};
    if (!def.connectUser.trimmed().isEmpty())
        lines << QStringLiteral("  connect to ") + DatabaseLinkUser(def.connectUser) + identifiedBy(def.connectPassword, passwordMask);
    if (!def.authenticatedUser.trimmed().isEmpty())
        lines << QStringLiteral("  authenticated by ") + DatabaseLinkUser(def.authenticatedUser)
                     + identifiedBy(def.authenticatedPassword, passwordMask);
    if (!def.database.isEmpty())
        lines << QStringLiteral("  using ") + TableScriptParts::literal(def.database);
    script << DdlBlock{QStringLiteral("Create database link"), {{lines, DdlStatement::End::Ddl}}};
    return script;
}

QStringList DatabaseLinkPasswords(const DatabaseLinkDef &def)
{
    QStringList passwords;
    if (!def.connectUser.trimmed().isEmpty() && !def.connectPassword.isEmpty())
        passwords << def.connectPassword;
    if (!def.authenticatedUser.trimmed().isEmpty() && !def.authenticatedPassword.isEmpty())
        passwords << def.authenticatedPassword;
    return passwords;
}

QStringList DatabaseLinkUsersWithoutPassword(const DatabaseLinkDef &def)
{
    QStringList users;
    if (!def.connectUser.trimmed().isEmpty() && !isCurrentUser(def.connectUser) && def.connectPassword.isEmpty())
        users << def.connectUser.trimmed();
    if (!def.authenticatedUser.trimmed().isEmpty() && def.authenticatedPassword.isEmpty())
        users << def.authenticatedUser.trimmed();
    return users;
}

std::optional<StoredDatabaseLink> ReadDatabaseLink(OracleSession &session, const QString &owner, const QString &name)
{
    const DictionaryRows rows = ReadRows(session, QStringLiteral("select username, host from sys.all_db_links where owner = :o and db_link = :n"),
                                         {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
    if (rows.isEmpty())
        return std::nullopt;
    return StoredDatabaseLink{rows.rows.first().value(0).toString(), rows.rows.first().value(1).toString()};
}

QString DatabaseLinkDdl(const QString &owner, const QString &name, const QString &passwordMask)
{
    const std::optional<StoredDatabaseLink> stored = ReadDatabaseLink(DM->OraSessionMain, owner, name);
    if (!stored)
        return {};
    DatabaseLinkDef def;
    def.name = name;
    def.isPublic = owner == u"PUBLIC";
    def.connectUser = stored->user;
    def.database = stored->host;
    const bool passwordNeeded = !DatabaseLinkUsersWithoutPassword(def).isEmpty();
    if (passwordNeeded)
        def.connectPassword = passwordMask;
    QList<DdlBlock> script = DatabaseLinkScript(def, passwordMask);
    if (passwordNeeded)
        script.last().statements.prepend(
            {{QStringLiteral("-- the password is not kept in the dictionary: set it in place of the mask")}, DdlStatement::End::None});
    return RenderDdl(script, DdlContext::current());
}
