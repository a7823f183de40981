#pragma once

#include "core/files/InterruptedWrites.h"
#include "shell/connections/ProgramConnections.h"

class AppGlobals;

// The program as its entry point composes it: every subsystem's services and window factories
// registered, the connections and the global forms' factories in place. Built apart from the shell
// library (it includes every subsystem), for the executable and for the tests that drive the whole
// program. Lives as long as the global forms; uninstalls the services it installed when it goes.
class ProgramComposition
{
public:
    ProgramComposition();
    ~ProgramComposition();
    ProgramComposition(const ProgramComposition &) = delete;
    ProgramComposition &operator=(const ProgramComposition &) = delete;

    // The global forms' factories, before AppGlobals makes them.
    void registerGlobals(AppGlobals &globals);
    ProgramConnections &connections() { return m_connections; }

private:
    // First: a write a former run left unfinished is settled before anything reads its file.
    WriteJournalKeeper m_writeJournal;
    ProgramConnectionHost m_connectionHost;
    ProgramConnections m_connections;
};
