#include "plsql/ProgramUnitsRegistration.h"

#include "plsql/procwindow/ProgramUnitOpener.h"
#include "plsql/procwindow/TFrmProcWindow.h"

void registerProgramUnits()
{
    ProgramUnits::install(std::make_unique<ProgramUnitOpener>());
    RegisterScriptWindowKind({QStringLiteral("Program Window"), &TFrmProcWindow::staticMetaObject, [] {
                                  auto *window = new TFrmProcWindow(QStringLiteral("New"));
                                  window->Init();
                                  return window;
                              }});
}
