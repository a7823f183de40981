/*
 * Ties the user and role object types to an editor factory and a DDL writer each. The DDL lambdas
 * ignore the options, turn the given identity's name into the bare form that Ddl expects, and need
 * no editor instance.
 */
#include "editors/security/SecurityEditorsRegistration.h"

#include "core/names/ObjectNames.h"
#include "editors/security/TFrmEditorRole.h"
#include "editors/security/TFrmEditorUser.h"
#include "objects/operations/ObjectEditorFactory.h"

void registerSecurityEditors()
{
    RegisterObjectEditor(wjUser, [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorUser>(caption, owned); });
    RegisterDdlOf(wjUser, [](const DdlIdentity &user, const DdlOptions &) { return TFrmEditorUser::Ddl(DeleteKavichki(AnsiUpperCaseForObjName(user.name))); });
    RegisterObjectEditor(wjRole, [](const QString &caption, bool owned) { return std::make_unique<TFrmEditorRole>(caption, owned); });
    RegisterDdlOf(wjRole, [](const DdlIdentity &role, const DdlOptions &) { return TFrmEditorRole::Ddl(DeleteKavichki(AnsiUpperCaseForObjName(role.name))); });
}
