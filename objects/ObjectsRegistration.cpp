#include "objects/ObjectsRegistration.h"

#include "core/services/ObjectWindowServices.h"
#include "objects/browser/TFrmFilterUsers.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/ddlhistory/TFrmDDLHistory.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "objects/invalid/TFrmInvalidObjects.h"
#include "objects/links/TFrmLinksForObject.h"
#include "objects/operations/ObjectMenuOperations.h"
#include "objects/operations/UObjectsOperations.h"
#include "shell/app/AppGlobals.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"

void registerObjectsGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmFilterUsers, [] { return std::make_unique<TFrmFilterUsers>(); });
    globals.setFactory(GlobalForm::FrmObjects, [&globals] {
        auto *filterUsers = qobject_cast<TFrmFilterUsers *>(globals.object(GlobalForm::FrmFilterUsers));
        Q_ASSERT(filterUsers);
        auto browser = std::make_unique<TFrmObjects>(*filterUsers);
        if (auto *mainWindow = qobject_cast<TFrmMain *>(globals.object(GlobalForm::FrmMain))) {
            mainWindow->placeToolWindow(ToolWindow::Objects, browser.get());
            mainWindow->actions().setHandler(QStringLiteral("LinksForObjectAction"), [] { ShowLinksForBrowserSelection(); });
        }
        return browser;
    });
}

namespace {

class ObjectWindowsOfLibrary : public ObjectWindowServices
{
public:
    void ShowFindDatabaseObjects() override { ::ShowFindDatabaseObjects(); }
    void ShowInvalidObjects() override { ::ShowInvalidObjects(); }
    void ShowDDLHistory() override { ::ShowDDLHistory(); }
};

} // namespace

void registerObjectOperations()
{
    ObjectWindows::install(std::make_unique<ObjectWindowsOfLibrary>());
    ObjectOps::install(std::make_unique<TObjectsOperations>());
    ObjectMenuOps::install(std::make_unique<TObjectMenuOperations>());
}
