#pragma once

class AppGlobals;

// Registers the bind dialog and the statement history as global forms (the history docked as
// "SQL Statements History") and installs them as the slots a statement run reaches them through.
void registerStatementToolsGlobals(AppGlobals &globals);
