#pragma once

// Installs the object editors' dialogs that other subsystems open.
void registerObjectEditorDialogs();
