#include "editors/view/ViewEditorsRegistration.h"

#include "editors/ddl/MViewDdl.h"
#include "editors/mview/TFrmEditorMView.h"
#include "editors/view/TFrmEditorView.h"
#include "objects/operations/ObjectEditorFactory.h"

void registerViewEditors()
{
    // A view's DDL stays the dictionary's text (GetViewScript): the editor writes no DdlOf.
    RegisterObjectEditor(wjView, [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorView>(caption, owned); });
    RegisterObjectEditor(wjMaterialized_View,
                         [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorMView>(caption, owned); });
    RegisterDdlOf(wjMaterialized_View, MViewDdl);
}
