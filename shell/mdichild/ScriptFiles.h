#pragma once

#include "core/files/ScriptFileFormat.h"

#include <QString>

// The preferences every saver and loader of script files follows.

// The format of a new, empty editor: the default encoding and line-end radio buttons.
ScriptFileFormat DefaultScriptFileFormat();

// A script file as its editor should show it, by the autodetect preference. Throws Error when the
// file cannot be read, naming it.
ScriptFileText LoadScriptFile(const QString &fileName);

// Where the backup copy of a file goes under the backup preferences: the file's folder, a folder
// relative to it or an absolute one, the name with ".~" in front of the extension (script.sql gives
// script.~sql); empty while backups are disabled. An absolute folder left empty means the file's.
QString BackupFileName(const QString &fileName);

// Copies the file as it is now to its backup name, replacing an older backup only once the copy is
// whole; nothing when backups are off or the file does not exist. A folder that cannot be made or a copy
// that cannot be written is said as for every file the program keeps for itself (BookkeepingFiles).
// False when a backup was due and not made.
bool SaveBackupFile(const QString &fileName);
