#pragma once

#include "plsql/wizard/UnitTemplate.h"

class TFrmProcWindow;

// File > New > Program Window > Function ... Java Source: the wizard, and on OK a new program-unit
// window holding the kind's templates filled with its values. Cancel opens nothing; nothing goes to
// the database.
void ShowPUTemplateWizard(TObjectTypeWj PUType);
// The new window for the values, shown; a missing template leaves its tab empty.
TFrmProcWindow &OpenUnitFromTemplates(TObjectTypeWj kind, const UnitTemplateValues &values);
// The current user's tables, in the order of the code assistant's list of the user's objects.
QStringList CurrentUserTables();
