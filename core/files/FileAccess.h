#pragma once

// Who may read a file the program writes.
enum class FileAccess {
    Default,   // as the user's umask gives, or as the replaced file had it
    OwnerOnly, // mode 0600: files that hold connections or secrets; an older file readable by others is
               // tightened when it is replaced
};
