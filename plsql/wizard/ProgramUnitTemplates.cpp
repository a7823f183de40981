#include "plsql/wizard/ProgramUnitTemplates.h"

#include "core/objects/ObjectKinds.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/procwindow/TFrmProcWindow.h"
#include "plsql/wizard/TFrmProgramUnitTemplateWizard.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/TFrmMain.h"

void ShowPUTemplateWizard(TObjectTypeWj PUType)
{
    TFrmProgramUnitTemplateWizard wizard(PUType, CurrentUserTables(), GetIdentifierLimit(), FrmMain);
    if (wizard.exec() == QDialog::Accepted)
        OpenUnitFromTemplates(PUType, wizard.values());
}

TFrmProcWindow &OpenUnitFromTemplates(TObjectTypeWj kind, const UnitTemplateValues &values)
{
    ProgramUnitIdentity unit;
    unit.FObjectType = kind;
    unit.FObjectTypeStr = GetObjectTypeAsTextUpper(kind);
    unit.FObjectName = QStringLiteral("New ") + GetObjectTypeAsTextLower(kind);
    unit.bNewObject = true;
    auto *window = new TFrmProcWindow(unit.FObjectName);
    window->setIdentity(unit);
    window->InitCaptionInfo();
    window->SetPanelCaption(unit.FObjectName, false);
    window->InitCodeNavigators();
    const QStringList templates = UnitTemplateFileNames(kind);
    for (int tab = 0; tab < templates.size(); ++tab) {
        const std::optional<QString> text = UnitTemplateText(templates.at(tab));
        if (!text)
            continue;
        const FilledUnitTemplate filled = FillUnitTemplate(*text, values);
        SyntaxEditor &editor = tab == 0 ? window->SynMemo1() : window->SynMemo2();
        editor.setText(filled.text);
        editor.resetLineStates();
        if (tab == 0 && filled.caretOffset >= 0)
            editor.setCaretOffset(filled.caretOffset);
    }
    window->ShowInMainWindow();
    return *window;
}

QStringList CurrentUserTables()
{
    QStringList tables;
    if (!DM)
        return tables;
    const MemTable &objects = DM->MT_CurrentUserObjects;
    const Field *nameField = objects.findField(QStringLiteral("Name"));
    const Field *typeField = objects.findField(QStringLiteral("Type"));
    if (!nameField || !typeField)
        return tables;
    for (int row = 0; row < objects.recordCount(); ++row) {
        if (objects.valueAt(row, typeField->index()).toString().compare(u"TABLE", Qt::CaseInsensitive) == 0)
            tables.append(objects.valueAt(row, nameField->index()).toString());
    }
    return tables;
}
