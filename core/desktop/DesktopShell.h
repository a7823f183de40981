#pragma once

#include <QString>
#include <QUrl>

// What the desktop opens for a document, folder or web page: a text with a URL scheme (two letters or
// more, such as "https:" or "mailto:") as that URL, anything else as a local path.
QUrl ShellTargetUrl(const QString &target);

// Opens a document or folder in its default application, or a web page in the browser; false when the
// desktop could not open it.
bool ShellOpen(const QString &target);

// Shows the file manager on the item's folder with the item selected, through the desktop's
// file-manager interface; false when the item does not exist or no file manager answered.
bool OpenFolderAndSelectFile(const QString &FileName);

// Shows the file (or, when it does not exist, its folder) selected in the file manager, else opens the
// folder. Throws Error "Directory <folder> not found" when the folder does not exist.
void OpenDirectoryAndLocateFile(const QString &APath);

// The desktop's folder chooser, starting at Path when given. True when a folder was chosen: Path is
// then that folder with "/" appended; on Cancel Path is empty.
bool GetPathFromDialog(QString &Path);
