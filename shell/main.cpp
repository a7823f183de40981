// The entry point: the program composed of every subsystem (ProgramComposition), started.
#include "core/errors/ErrorPresenter.h"
#include "core/files/BookkeepingFiles.h"
#include "core/messages/Messages.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/OciBackend.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/app/TesmoraApplication.h"
#include "shell/dialogs/TFrmMsg.h"
#include "shell/program/ProgramComposition.h"

int main(int argc, char *argv[])
{
    TesmoraApplication app(argc, argv);
    registerOciBackend();
    registerStoreServices();

    // Errors, also those reaching the event loop, show in the program's error dialog.
    Messages::install(presentWithErrorDialog);
    ErrorPresenter::install([](const QString &message) { ShowErrorMsg(message); });

    int result = 0;
    {
        // Declared before the global forms, which use them until they are destroyed.
        ProgramComposition program;
        AppGlobals globals;
        program.registerGlobals(globals);

        StartupSequence(globals).run(app.arguments().mid(1));
        result = app.exec();
    }
    // The forms write their layouts as they go: what failed of the program's own files is said now.
    BookkeepingFiles::reportExit();
    return result;
}
