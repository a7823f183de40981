#pragma once

#include <QString>
#include <optional>

class QWidget;

// Where generated texts (DDL, metadata) go.

// Writes the text whole as UTF-8, replacing the file; throws Error naming the file when it cannot.
void WriteTextFileWhole(const QString &fileName, const QString &text);

// A new name "temp_<guid>.txt" in the program's private temporary folder; no file is made.
QString NewTempFileName();
// A new temporary file (NewTempFileName) holding the text; its name.
QString WriteTempTextFile(const QString &text);

// Sends the text to "Clipboard", "Command Window" (a new one), "SQL Window" (a new one) or "Temp File" (a new
// temporary file opened with its program); false for any other target.
bool SendTextToTarget(const QString &text, const QString &target);

// The file chosen in the shared save dialog (which confirms replacing a file); nullopt on Cancel.
std::optional<QString> ChooseSaveFile(QWidget *parent, const QString &defaultExt = {}, const QString &filter = {},
                                      const QString &proposedName = {});
