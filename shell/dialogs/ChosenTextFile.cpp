/*
 * Lets the user pick a text file in a shared dialog and reads or writes it, showing an Error as a
 * message instead of passing it on. The two functions for chosen files join the dialog step to the
 * file step, so their callers get the same empty or false result for a cancelled dialog and a
 * failed file.
 */
#include "shell/dialogs/ChosenTextFile.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "shell/dialogs/TDM_Dlg.h"

std::optional<QString> ChooseFileName(SharedFileDialog::Kind kind, QWidget *parent)
{
    if (!DM_Dlg)
        return std::nullopt;
    SharedFileDialog &dialog = kind == SharedFileDialog::Kind::Open ? DM_Dlg->OpenDialog1 : DM_Dlg->SaveDialog1;
    // The dialog object outlives this call, so settings from an earlier use are cleared before it
    // is shown.
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    dialog.Filter.clear();
    if (!dialog.Execute(parent))
        return std::nullopt;
    return dialog.FileName;
}

std::optional<QString> ReadChosenTextFile(QWidget *parent)
{
    const std::optional<QString> fileName = ChooseFileName(SharedFileDialog::Kind::Open, parent);
    return fileName ? ReadTextFileShowingError(*fileName) : std::nullopt;
}

bool WriteChosenTextFile(const QString &text, QWidget *parent)
{
    const std::optional<QString> fileName = ChooseFileName(SharedFileDialog::Kind::Save, parent);
    // The && skips the write when no file was chosen.
    return fileName && WriteTextFileShowingError(*fileName, text);
}

std::optional<QString> ReadTextFileShowingError(const QString &fileName)
{
    try {
        return LoadStringFromFile(fileName);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return std::nullopt;
    }
}

bool WriteTextFileShowingError(const QString &fileName, const QString &text)
{
    try {
        SaveStringToFile(fileName, text);
        return true;
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return false;
    }
}
