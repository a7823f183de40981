// The composition root: the one place that knows every subsystem and registers it.
#include "cmdwindow/CmdWindowRegistration.h"
#include "codeassist/CodeAssistance.h"
#include "codeassist/hints/CodeAssistParameterHints.h"
#include "core/errors/ErrorPresenter.h"
#include "core/messages/Messages.h"
#include "editors/EditorsRegistration.h"
#include "objects/ObjectsRegistration.h"
#include "plsql/ProgramUnitsRegistration.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/OciBackend.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/app/TesmoraApplication.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "shell/updates/ProgramUpdateCheck.h"
#include "shell/updates/TFrmCheckForUpdates.h"
#include "shell/dialogs/TFrmMsg.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/StatementToolsRegistration.h"
#include "sqlwindows/valueeditor/ValueEditorRegistration.h"
#include "tools/DbaToolsRegistration.h"

int main(int argc, char *argv[])
{
    TesmoraApplication app(argc, argv);
    registerOciBackend();
    registerStoreServices();

    // Errors, also those reaching the event loop, show in the program's error dialog.
    Messages::install(presentWithErrorDialog);
    ErrorPresenter::install([](const QString &message) { ShowErrorMsg(message); });

    // Declared before the global forms, which use them until they are destroyed.
    ProgramConnectionHost connectionHost;
    ProgramConnections connections(connectionHost);
    Connections::install(std::make_unique<ProgramConnectionServices>(connections));
    MainSessions::install(std::make_unique<ProgramMainSessions>());
    registerCodeAssist();
    ParameterHints::install(std::make_unique<CodeAssistParameterHints>());
    UpdateCheck::install(std::make_unique<ProgramUpdateCheck>());
    registerSqlWindows();
    registerValueEditors();
    registerCmdWindows();
    registerObjectOperations();
    registerProgramUnits();
    registerObjectEditorDialogs();
    registerObjectEditors();
    registerDbaTools();
    SessionRestore::install(std::make_unique<ProgramSessionRestore>());
    AppGlobals globals;
    StartupSequence::registerShellGlobals(globals);
    connections.registerGlobals(globals);
    registerObjectsGlobals(globals);
    registerStatementToolsGlobals(globals);
    registerEditorGlobals(globals);
    globals.setFactory(GlobalForm::FrmCheckForUpdates, [] { return std::make_unique<TFrmCheckForUpdates>(FrmMain); });

    StartupSequence(globals).run(app.arguments().mid(1));
    return app.exec();
}
