// The composition root: the one place that knows every subsystem and registers it.
#include "core/errors/ErrorPresenter.h"
#include "core/messages/Messages.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/OciBackend.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/app/TesmoraApplication.h"
#include "shell/dialogs/TFrmMsg.h"

int main(int argc, char *argv[])
{
    TesmoraApplication app(argc, argv);
    registerOciBackend();
    registerStoreServices();

    // Errors, also those reaching the event loop, show in the program's error dialog.
    Messages::install(presentWithErrorDialog);
    ErrorPresenter::install([](const QString &message) { ShowErrorMsg(message); });

    AppGlobals globals;
    StartupSequence::registerShellGlobals(globals);

    StartupSequence(globals).run(app.arguments().mid(1));
    return app.exec();
}
