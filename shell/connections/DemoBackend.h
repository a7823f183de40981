#pragma once

// Makes the built-in demo database reachable: registers the emulator backend when it is missing and
// opens the "Demo" database from its file in the settings folder (made there on first use).
// Raises OracleError when the file is damaged.
void EnsureDemoDatabase();
