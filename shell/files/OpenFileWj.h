#pragma once

#include <QString>

// The kind of window ("SQL Window", "Program Window", "Test Window") a file kind opens in; empty for
// DBF tables, which no script window shows.
QString WindowKindForFileKind(int fileKindId);

// Opens a file: the window already showing it comes forward; otherwise the file goes to the window
// kind of its extension, a plain script into the first empty SQL window or a new one. Every way of
// opening a file ends here (the Open dialog, drops, recent files, the command line, the files panel).
// "File not found." for a file that does not exist.
void OpenFileWj(const QString &FileName);
