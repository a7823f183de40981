#include "plsql/ProgramUnitsRegistration.h"

#include "plsql/evaluator/PlsqlExpressionServices.h"
#include "plsql/procwindow/ProgramUnitOpener.h"
#include "plsql/procwindow/TFrmProcWindow.h"
#include "plsql/testwindow/TFrmTestWindow.h"

void registerProgramUnits()
{
    ProgramUnits::install(std::make_unique<ProgramUnitOpener>());
    ExpressionEvaluator::install(std::make_unique<PlsqlExpressionServices>());
    RegisterScriptWindowKind({QStringLiteral("Program Window"), &TFrmProcWindow::staticMetaObject, [] {
                                  auto *window = new TFrmProcWindow(QStringLiteral("New"));
                                  window->Init();
                                  return window;
                              }});
    RegisterScriptWindowKind({QStringLiteral("Test Window"), &TFrmTestWindow::staticMetaObject,
                              [] { return new TFrmTestWindow(QStringLiteral("New")); }});
}
