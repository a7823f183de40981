#pragma once

#include <QString>

// The archive name CreateZipFile writes for a file: the file's name with its extension replaced by ".zip".
QString ZipFileNameFor(const QString &AFileName);

// Writes, atomically, a deflated zip archive beside the file that holds that one file under its own
// name (ZIP64, so files of any size fit); an existing archive of that name is replaced. Throws Error
// when the file cannot be read or the archive cannot be written.
void CreateZipFile(const QString &AFileName);
