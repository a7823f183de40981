#pragma once

#include <QString>

// Where generated texts (DDL, metadata) go.

// Writes the text whole as UTF-8, replacing the file; throws Error naming the file when it cannot.
void WriteTextFileWhole(const QString &fileName, const QString &text);

// A new "temp_<guid>.txt" in the program's private temporary folder holding the text; its name.
QString WriteTempTextFile(const QString &text);

// Sends the text to "Clipboard", "Command Window" (a new one), "SQL Window" (a new one) or "Temp File" (a new
// temporary file opened with its program); false for any other target.
bool SendTextToTarget(const QString &text, const QString &target);
