#include "editors/view/ViewEditorsRegistration.h"

#include "editors/view/TFrmEditorView.h"
#include "objects/operations/ObjectEditorFactory.h"

void registerViewEditors()
{
    // A view's DDL stays the dictionary's text (GetViewScript): the editor writes no DdlOf.
    RegisterObjectEditor(wjView, [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorView>(caption, owned); });
}
