#include "editors/ddl/SynonymScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

QList<DdlBlock> SynonymScript(const SynonymDef &def)
{
    const bool isPublic = def.owner.compare(QLatin1StringView("PUBLIC"), Qt::CaseInsensitive) == 0;
    const QString owner = QString(def.owner).remove(QStringLiteral("<CURRENT USER>")).trimmed();
    const QString name = isPublic || owner.isEmpty() ? def.name : owner + u'.' + def.name;
    const QString target = (def.targetOwner.isEmpty() ? QString() : def.targetOwner + u'.') + def.targetName
                         + (def.dbLink.isEmpty() ? QString() : u'@' + def.dbLink);
    return {{QStringLiteral("Create the synonym"),
             {{{QStringLiteral("create or replace ") + (isPublic ? QStringLiteral("public ") : QString()) + QStringLiteral("synonym ") + name,
                QStringLiteral("  for ") + target},
               DdlStatement::End::Ddl}}}};
}

std::optional<SynonymDef> ReadSynonym(OracleSession &session, const QString &owner, const QString &name, const QString &connectedUser,
                                      const QString &dbLink)
{
    const QVariant link = dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(dbLink));
    const bool own = owner == connectedUser;
    const DictionaryRows rows =
        own ? ReadRows(session, QStringLiteral("select table_owner, table_name, db_link from sys.user_synonyms&DBLink where synonym_name = :n"),
                       {QStringLiteral("n"), QStringLiteral("DBLink")}, {name, link})
            : ReadRows(session,
                       QStringLiteral("select table_owner, table_name, db_link from sys.all_synonyms&DBLink where owner = :o and synonym_name = :n"),
                       {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")}, {owner, name, link});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows.rows.first();
    return SynonymDef{owner, name, row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
}

QString SynonymDdl(const QString &owner, const QString &name, const QString &dbLink)
{
    const std::optional<SynonymDef> stored = ReadSynonym(DM->OraSessionMain, DeleteKavichki(owner), DeleteKavichki(name), DM->User, dbLink);
    if (!stored)
        return {};
    const SynonymDef written{owner, name, AnsiUpperCaseForObjName(stored->targetOwner), AnsiUpperCaseForObjName(stored->targetName),
                             stored->dbLink};
    return RenderDdl(SynonymScript(written), DdlContext::current());
}
