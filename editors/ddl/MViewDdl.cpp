/*
 * Loads a materialized view from the dictionary and renders it through the same script builder
 * that creates one, giving an empty string when none is found.
 */
#include "editors/ddl/MViewDdl.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewDef.h"
#include "editors/ddl/MViewScript.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/datamodules/TDM.h"

QString MViewDdl(const DdlIdentity &view, const DdlOptions &)
{
    const DdlContext context = DdlContext::current();
    TableSource source;
    source.session = &DM->OraSessionMain;
    source.owner = GetEngName(view.owner);
    source.name = GetEngName(view.name);
    source.dbLink = view.dbLink;
    std::optional<MViewDef> def = LoadMViewDef(source, context);
    if (!def)
        return {};
    // LoadMViewDef leaves the indexes empty, so they are read here before the script is built.
    def->indexes = LoadTableIndexes(source, context);
    return RenderDdl(CreateMVScript(*def, GetViewFields(view.owner, view.name, view.dbLink), context), context);
}
