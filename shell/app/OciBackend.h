#pragma once

// Registers the client-library backend and lets it read the "OCI library" preference.
void registerOciBackend();
