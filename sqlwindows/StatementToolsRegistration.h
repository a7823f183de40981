#pragma once

class AppGlobals;

// Registers the statement history as a global form, docked as "SQL Statements History", and
// installs it as the slot through which a statement run reaches it.
void registerStatementToolsGlobals(AppGlobals &globals);
