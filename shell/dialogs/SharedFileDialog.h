#pragma once

#include <QString>

class QWidget;

// True while the shared open or save dialog is on screen; the open-file change monitor waits meanwhile.
extern bool vFilesDialogShowing;

// An open or save dialog that callers prepare field by field before each use.
class SharedFileDialog
{
public:
    enum class Kind { Open, Save };

    explicit SharedFileDialog(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }

    // Shows the dialog; true with FileName set to the chosen file.
    bool Execute(QWidget *parent = nullptr);

    QString Filter; // "description|patterns|..."
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    QString Title;

private:
    Kind m_kind;
};

// A file chosen in a dialog of `kind` with this title and filter ("description|patterns|..."); empty
// when the user cancels.
QString ChooseFileName(SharedFileDialog::Kind kind, const QString &title, const QString &filter, QWidget *parent);

// Appends the sql, txt and any entries to the dialog's filter where missing, all in lower case.
void AddStandardFilters(SharedFileDialog &ADialog);
