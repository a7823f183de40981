#include "shell/dialogs/ChosenTextFile.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "shell/dialogs/TDM_Dlg.h"

namespace {

bool chooseTextFile(SharedFileDialog &dialog, QWidget *parent)
{
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    dialog.Filter.clear();
    return dialog.Execute(parent);
}

} // namespace

std::optional<QString> ReadChosenTextFile(QWidget *parent)
{
    if (!DM_Dlg || !chooseTextFile(DM_Dlg->OpenDialog1, parent))
        return std::nullopt;
    return ReadTextFileShowingError(DM_Dlg->OpenDialog1.FileName);
}

bool WriteChosenTextFile(const QString &text, QWidget *parent)
{
    return DM_Dlg && chooseTextFile(DM_Dlg->SaveDialog1, parent)
           && WriteTextFileShowingError(DM_Dlg->SaveDialog1.FileName, text);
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
