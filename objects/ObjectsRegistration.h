#pragma once

class AppGlobals;

// Registers the object browser's global forms: the users filter and the browser, docked as "Objects".
void registerObjectsGlobals(AppGlobals &globals);

// Installs the object library's operations (opening, querying and describing objects), its side of
// the editors' context menu and its task windows' commands.
void registerObjectOperations();
