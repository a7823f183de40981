#include "editors/EditorsRegistration.h"

#include "core/services/ObjectEditorDialogServices.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/TableDdl.h"
#include "editors/ddl/DatabaseLinkScript.h"
#include "editors/ddl/DirectoryLibraryScripts.h"
#include "editors/dialogs/TFrmNewTableName.h"
#include "editors/misc/TFrmEditorDB_Link.h"
#include "editors/misc/TFrmEditorDirectory.h"
#include "editors/misc/TFrmEditorLibrary.h"
#include "editors/misc/TFrmEditorQueue.h"
#include "editors/misc/TFrmEditorQueueTable.h"
#include "editors/misc/TFrmEditorSynonym.h"
#include "editors/ddl/SynonymScript.h"
#include "editors/scheduler/SchedulerEditorsRegistration.h"
#include "editors/security/SecurityEditorsRegistration.h"
#include "editors/sequence/SequenceDef.h"
#include "editors/sequence/TFrmEditorSequence.h"
#include "editors/table/TFrmEditorTable.h"
#include "editors/table/TFrmVisibleDataTypesList.h"
#include "editors/view/ViewEditorsRegistration.h"
#include "shell/app/AppGlobals.h"
#include "shell/mainwindow/TFrmMain.h"
#include "core/files/SettingsDir.h"
#include "objects/operations/ObjectEditorFactory.h"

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

void registerObjectEditors()
{
    RegisterObjectEditor(wjSequence, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorSequence>(caption, owned);
    });
    RegisterDdlOf(wjSequence, [](const DdlIdentity &sequence, const DdlOptions &) {
        return SequenceDdl(AnsiUpperCaseForObjName(sequence.owner), AnsiUpperCaseForObjName(sequence.name));
    });
    RegisterObjectEditor(wjTable, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorTable>(caption, owned);
    });
    RegisterDdlOf(wjTable, TableDdl);
    RegisterObjectEditor(wjDirectory, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorDirectory>(caption, owned);
    });
    RegisterDdlOf(wjDirectory, [](const DdlIdentity &directory, const DdlOptions &) {
        return DirectoryDdl(AnsiUpperCaseForObjName(directory.name));
    });
    RegisterObjectEditor(wjLibrary, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorLibrary>(caption, owned);
    });
    RegisterObjectEditor(wjSynonym, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorSynonym>(caption, owned);
    });
    RegisterDdlOf(wjSynonym, [](const DdlIdentity &synonym, const DdlOptions &) {
        return SynonymDdl(AnsiUpperCaseForObjName(synonym.owner), AnsiUpperCaseForObjName(synonym.name), synonym.dbLink);
    });
    RegisterObjectEditor(wjQueue, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorQueue>(caption, owned);
    });
    RegisterDdlOf(wjQueue, [](const DdlIdentity &queue, const DdlOptions &) {
        return QueueDdl(AnsiUpperCaseForObjName(queue.owner), AnsiUpperCaseForObjName(queue.name));
    });
    RegisterObjectEditor(wjQueue_Table, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorQueueTable>(caption, owned);
    });
    RegisterDdlOf(wjQueue_Table, [](const DdlIdentity &table, const DdlOptions &) {
        return QueueTableDdl(AnsiUpperCaseForObjName(table.owner), AnsiUpperCaseForObjName(table.name));
    });
    RegisterObjectEditor(wjDatabase_Link, [](const QString &caption, bool owned) {
        return std::make_unique<TFrmEditorDB_Link>(caption, owned);
    });
    RegisterDdlOf(wjDatabase_Link, [](const DdlIdentity &link, const DdlOptions &) {
        return DatabaseLinkDdl(link.owner, link.name, TFrmTemplateObjectEditor::kPasswordMask);
    });
    RegisterDdlOf(wjLibrary, [](const DdlIdentity &library, const DdlOptions &) {
        return LibraryDdl(AnsiUpperCaseForObjName(library.owner), AnsiUpperCaseForObjName(library.name));
    });
    registerSchedulerEditors();
    registerViewEditors();
    registerSecurityEditors();
}

void registerEditorGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmVisibleDataTypesList, [&globals] {
        return std::make_unique<TFrmVisibleDataTypesList>(
            GetProgramSettingsDir() + QStringLiteral("VisibleTableDataTypes.xml"),
            qobject_cast<TFrmMain *>(globals.object(GlobalForm::FrmMain)));
    });
}
