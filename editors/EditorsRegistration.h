#pragma once

class AppGlobals;

// Installs the object editors' dialogs that other subsystems open.
void registerObjectEditorDialogs();

// Registers each object editor, and the DDL writer of each kind whose editor writes a CREATE.
void registerObjectEditors();

// Registers the editors' global forms: the visible data types list.
void registerEditorGlobals(AppGlobals &globals);
