#pragma once

#include <QString>

// The archive name CreateZipFile writes for a file: the file's name with its extension replaced by ".zip".
QString ZipFileNameFor(const QString &AFileName);

// Writes, atomically, the deflated zip archive AZipFileName that holds the one file under its own name
// (ZIP64, so files of any size fit); an existing archive of that name is replaced. Throws Error when
// the file cannot be read, the archive would replace the file itself, or it cannot be written.
void CreateZipFile(const QString &AFileName, const QString &AZipFileName);
// The same beside the file, named as ZipFileNameFor gives it.
void CreateZipFile(const QString &AFileName);
