#pragma once

// Installs the settings store's answers to the core services that read preferences (owner names,
// column type qualifiers), the data-access layer's list of installed Oracle homes and the main
// session's date format for the NLS preferences, and the stored hot keys the main window binds.
void registerStoreServices();
