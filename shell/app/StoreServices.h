#pragma once

// Installs the settings store's answers to the core services that read preferences (owner names,
// column type qualifiers) and the data-access layer's list of installed Oracle homes.
void registerStoreServices();
