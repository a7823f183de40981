#pragma once

#include "shell/app/AppGlobals.h"
#include "shell/commandline/CommandLine.h"

#include <QStringList>

// The program's start-up up to the message loop: read the command line before any window exists,
// create the global forms in order, let the main window restore its layout, show it.
class StartupSequence
{
public:
    explicit StartupSequence(AppGlobals &globals);

    // Registers the shell's own globals; later subsystems register theirs beside it.
    static void registerShellGlobals(AppGlobals &globals);

    void run(const QStringList &arguments, const ErrorBox &errorBox = showPlainErrorBox);

private:
    AppGlobals &m_globals;
};
