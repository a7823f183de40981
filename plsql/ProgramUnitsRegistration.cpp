#include "plsql/ProgramUnitsRegistration.h"

#include "plsql/procwindow/ProgramUnitOpener.h"
#include "plsql/procwindow/TFrmProcWindow.h"

#include <algorithm>

void registerProgramUnits()
{
    ProgramUnits::install(std::make_unique<ProgramUnitOpener>());
    QList<ScriptWindowKind> &kinds = ScriptWindowKinds();
    const bool listed = std::any_of(kinds.cbegin(), kinds.cend(), [](const ScriptWindowKind &kind) {
        return kind.windowClass == &TFrmProcWindow::staticMetaObject;
    });
    if (!listed) {
        kinds.append({QStringLiteral("Program Window"), &TFrmProcWindow::staticMetaObject,
                      [] {
                          auto *window = new TFrmProcWindow(QStringLiteral("New"));
                          window->Init();
                          return window;
                      }});
    }
}
