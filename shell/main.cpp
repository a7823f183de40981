// The composition root: the one place that knows every subsystem and registers it.
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/TesmoraApplication.h"

int main(int argc, char *argv[])
{
    TesmoraApplication app(argc, argv);

    AppGlobals globals;
    StartupSequence::registerShellGlobals(globals);

    StartupSequence(globals).run(app.arguments().mid(1));
    return app.exec();
}
