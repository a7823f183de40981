#pragma once

#include "shell/dialogs/SharedFileDialog.h"

#include <QString>
#include <optional>

class QWidget;

// A text file the user picks in the shared open or save dialog, asked with no default extension,
// file name or filter. A file that cannot be read or written shows its error and changes nothing.
std::optional<QString> ReadChosenTextFile(QWidget *parent);
bool WriteChosenTextFile(const QString &text, QWidget *parent);

// The file picked in the shared dialog of that kind, asked as above; none when cancelled.
std::optional<QString> ChooseFileName(SharedFileDialog::Kind kind, QWidget *parent);

// The reading and writing alone, for a file already chosen.
std::optional<QString> ReadTextFileShowingError(const QString &fileName);
bool WriteTextFileShowingError(const QString &fileName, const QString &text);
