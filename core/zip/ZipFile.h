#pragma once

#include <QString>

// The archive name CreateZipFile writes for a file: its whole name and ".zip", so that exports of one
// table to several formats ("EMPLOYEES.csv", "EMPLOYEES.xml") leave one archive each.
QString ZipFileNameFor(const QString &AFileName);

// Writes, atomically, the deflated zip archive AZipFileName that holds the one file under its own name
// (ZIP64, so files of any size fit); an existing archive of that name is replaced. Throws Error when
// the file cannot be read, the archive would replace the file itself, or it cannot be written.
void CreateZipFile(const QString &AFileName, const QString &AZipFileName);
// The same beside the file, named as ZipFileNameFor gives it.
void CreateZipFile(const QString &AFileName);
