#pragma once

class EmulatorDatabase;

// DBMS_LOB as far as blocks that build a text use it: temporary LOBs, appending, length and pieces.
// A LOB is its whole value here, so opening, closing and freeing change nothing.
void registerLobPackage(EmulatorDatabase &database);
