#pragma once

class AppGlobals;

// Registers the object browser's global forms: the users filter and the browser, docked as "Objects".
void registerObjectsGlobals(AppGlobals &globals);
