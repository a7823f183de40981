#include "editors/ddl/TableDdl.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/TableDef.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/datamodules/TDM.h"

QString TableDdl(const DdlIdentity &table, const DdlOptions &options)
{
    const DdlContext context = DdlContext::current();
    TableSource source;
    source.session = &DM->OraSessionMain;
    source.columnSession = &DM->OraSessionMain;
    source.owner = GetEngName(table.owner);
    source.name = GetEngName(table.name);
    source.dbLink = table.dbLink;
    TableDef def = LoadTableDef(source, context);
    if (def.columns.isEmpty())
        return {};
    if (options.indexOrganized)
        def.attributes.organization = TableOrganization::Index;
    return RenderDdl(CreateTableScript(def, context), context);
}
