#pragma once

class QFileDevice;

// Who may read a file the program writes.
enum class FileAccess {
    Default,   // as the user's umask gives, or as the replaced file had it
    OwnerOnly, // mode 0600: files that hold connections or secrets
};

// Sets `access` on a file opened for writing, before anything is written to it; a QSaveFile keeps the mode
// when it replaces the file, so an older file readable by others is tightened too. False on failure.
bool applyFileAccess(QFileDevice &file, FileAccess access);
