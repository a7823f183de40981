#pragma once

// Installs the object editors' dialogs that other subsystems open.
void registerObjectEditorDialogs();

// Registers each object editor, and the DDL writer of each kind whose editor writes a CREATE.
void registerObjectEditors();
