#include "editors/view/ViewEditorsRegistration.h"

#include "editors/ddl/MViewDdl.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewLogDef.h"
#include "editors/mview/TFrmEditorMView.h"
#include "editors/mview/TFrmEditorMViewLog.h"
#include "editors/view/TFrmEditorView.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/datamodules/TDM.h"

void registerViewEditors()
{
    // A view's DDL stays the dictionary's text (GetViewScript): the editor writes no DdlOf.
    RegisterObjectEditor(wjView, [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorView>(caption, owned); });
    RegisterObjectEditor(wjMaterialized_View,
                         [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorMView>(caption, owned); });
    RegisterDdlOf(wjMaterialized_View, MViewDdl);
    RegisterObjectEditor(wjMaterialized_View_Log,
                         [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorMViewLog>(caption, owned); });
    RegisterDdlOf(wjMaterialized_View_Log, [](const DdlIdentity &master, const DdlOptions &) {
        const DdlContext context = DdlContext::current();
        const std::optional<MViewLogDef> log = LoadMViewLogDef(DM->OraSessionMain, master.owner, master.name, master.dbLink);
        return log ? RenderDdl(CreateMViewLogScript(*log, context), context) : QString();
    });
}
