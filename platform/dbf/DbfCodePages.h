#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A Windows code page, the DOS ("OEM") code page used with it, and the dBASE header byte (the
// language driver at offset 29) that names each.
struct DbfCodePage
{
    int windowsPage;
    int oemPage;
    quint8 windowsByte;
    quint8 oemByte;
};

// The code pages DBF files name in their header; the writer and the DBF viewer share it.
const QList<DbfCodePage> &DbfCodePages();
// The row of a Windows code page given as 1252 or by a name such as "windows-1252" or "cp1252".
std::optional<DbfCodePage> DbfCodePageOfWindows(const QString &codePage);
// The row whose header byte (Windows or OEM) it is.
std::optional<DbfCodePage> DbfCodePageOfByte(quint8 headerByte);
// The name the text codecs know a code page by: "IBM850", "windows-1252".
QByteArray DbfCodecName(int codePage);
