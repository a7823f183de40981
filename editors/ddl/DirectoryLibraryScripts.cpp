#include "editors/ddl/DirectoryLibraryScripts.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

namespace {

QString pathLiteral(const QString &path)
{
    return QStringLiteral(" as ") + TableScriptParts::literal(path);
}

std::optional<QString> firstValue(const DictionaryRows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.rows.first().value(0).toString();
}

} // namespace

QList<DdlBlock> DirectoryScript(const QString &name, const QString &path, bool isNew)
{
    return {{isNew ? QStringLiteral("Create directory") : QStringLiteral("Modify directory"),
             {{{QStringLiteral("create or replace directory ") + name, pathLiteral(path)}, DdlStatement::End::Ddl}}}};
}

QList<DdlBlock> LibraryScript(const QString &owner, const QString &name, const QString &path, bool isNew)
{
    const QString owned = owner.trimmed().isEmpty() ? name : owner.trimmed() + u'.' + name;
    return {{isNew ? QStringLiteral("Create library") : QStringLiteral("Modify library"),
             {{{QStringLiteral("create or replace library ") + owned, pathLiteral(path)}, DdlStatement::End::Ddl}}}};
}

std::optional<QString> ReadDirectoryPath(OracleSession &session, const QString &name)
{
    return firstValue(ReadRows(session, QStringLiteral("select directory_path from sys.all_directories\r\nwhere directory_name = :n"),
                               {QStringLiteral("n")}, {DeleteKavichki(name)}));
}

std::optional<QString> ReadLibraryPath(OracleSession &session, const QString &owner, const QString &name)
{
    return firstValue(ReadRows(session, QStringLiteral("select file_spec from sys.all_libraries where owner = :o and library_name = :n"),
                               {QStringLiteral("o"), QStringLiteral("n")}, {DeleteKavichki(owner), DeleteKavichki(name)}));
}

QString DirectoryDdl(const QString &name)
{
    const std::optional<QString> path = ReadDirectoryPath(DM->OraSessionMain, name);
    return path ? RenderDdl(DirectoryScript(name, *path, false), DdlContext::current()) : QString();
}

QString LibraryDdl(const QString &owner, const QString &name)
{
    const std::optional<QString> path = ReadLibraryPath(DM->OraSessionMain, owner, name);
    return path ? RenderDdl(LibraryScript(owner, name, *path, false), DdlContext::current())
                : QString();
}
