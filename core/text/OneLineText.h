#pragma once

#include <QString>

// Multi-line values kept on one line, menu accelerators and XML escapes.

// Line breaks (CR LF, CR, LF) written as "<tesmora_new_line>", and back as CR LF.
QString CompressStringToOneLine(const QString &s);
QString DecompressStringFromOneLine(const QString &s);

// Every LF not preceded by CR becomes CR LF.
QString ReplaceA_To_DA(const QString &Text);

// A menu caption without accelerator marks: "&&" becomes "&", a single "&" disappears.
QString CheckDblI(const QString &s);

// The text with &, ", ', < and > written as XML entities.
QString GetXMLValidString(const QString &s);
