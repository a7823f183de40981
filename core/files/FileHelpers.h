#pragma once

#include <QString>
#include <QStringList>

// The file's size in bytes; 0 when no file of that name exists (or the name is a folder).
qint64 GetFileSize(const QString &Path);

// Appends the names of Path's sub-folders to fl (full paths when FullPath); fl is not cleared.
void GetFoldersList(const QString &Path, QStringList &fl, bool FullPath);

// Replaces fl with the names of Path's files (not folders) that match Extension: the mask itself when
// it starts with "*.", else "*." + Extension. Matching ignores case; the names are sorted.
void GetFilesList(const QString &Path, const QString &Extension, QStringList &fl);

// Creates the file, or truncates an existing one, to zero bytes; throws Error when that fails.
void CreateEmptyFile(const QString &FileName);

// True when the name is not empty and holds none of  " * / : < > ? \ |
bool TestFilename(const QString &Filename);

// True for an existing file. Otherwise creates the missing folders and proves that the file can be
// created there (by creating and removing it); on failure ErrStr tells why (empty for a bad file name).
bool IsValidPathAndFileName(const QString &APathAndFileName, QString &ErrStr);

// A file name made of a text such as a window caption: path separators, the characters TestFilename
// refuses and control characters become "_", leading dots and blanks go, and the result is at most
// 100 characters; "script" when nothing is left. It never names a folder or leaves the folder it is
// put in.
QString SafeFileName(const QString &text);
