#include "editors/EditorsRegistration.h"

#include "core/services/ObjectEditorDialogServices.h"
#include "editors/dialogs/TFrmNewTableName.h"

#include <QDialog>

namespace {

class EditorDialogs : public ObjectEditorDialogServices
{
public:
    std::optional<NewTableName> AskNewTableName(const QStringList &owners, const QString &owner,
                                                const QString &name) override
    {
        TFrmNewTableName dialog(owners, owner, name);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return NewTableName{dialog.owner(), dialog.ResultName};
    }
};

} // namespace

void registerObjectEditorDialogs()
{
    ObjectEditorDialogs::install(std::make_unique<EditorDialogs>());
}
