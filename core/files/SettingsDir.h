#pragma once

#include <QString>

// Where the program keeps its own files. Every path returned ends with "/" so that callers append a
// bare file name.

// True when "portable.ini" lies beside the executable; tested anew on every call.
bool IsPortableApplication();

// The per-user folder "<$XDG_CONFIG_HOME or ~/.config>/Tesmora/", built and created on first use.
QString GetProgramSettingsDir_USERPROFILE();

// The executable's folder in portable mode, else the per-user folder (created when missing).
QString GetProgramSettingsDir();

// The rule itself, free of process state: portable when "portable.ini" lies in exeDir, else
// "<xdgConfigHome or home/.config>/Tesmora/".
QString settingsDirFor(const QString &exeDir, const QString &xdgConfigHome, const QString &home);

// Whether a file can be made in `folder` (a read-only folder or file system cannot).
bool FolderTakesFiles(const QString &folder);
