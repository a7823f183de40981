/*
 * Builds the role form, loads a role into it and supplies the role-specific parts of its script.
 * LoadData resets the form, then a worker reads the identification and the privileges, and GUI
 * steps show them. The identification as loaded stays in mRGIdentification, so that the ALTER
 * block can set it against the radio buttons. The static Ddl bypasses the form and reads the main
 * session.
 */
#include "editors/security/TFrmEditorRole.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/security/PrivilegeGrids.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// EName and m_grids are used here without being created, so the base constructor has to supply
// them. Each addTab hands the page over to the tab widget.
TFrmEditorRole::TFrmEditorRole(const QString &caption, bool owned) : GranteeEditor(caption, owned, GranteeKind::Role)
{
    setWindowTitle(QStringLiteral("Edit role"));
    PCRole = new QTabWidget;
    PCRole->setObjectName(QStringLiteral("PCRole"));
    PCRole->addTab(buildGeneralTab(), QStringLiteral("General"));
    PCRole->addTab(m_grids->TSObjectPrivileges, QStringLiteral("Object privileges"));
    PCRole->addTab(m_grids->TSRolePrivileges, QStringLiteral("Role privileges"));
    PCRole->addTab(m_grids->TSSystemPrivileges, QStringLiteral("System privileges"));
    setUIObjectControl(PCRole);
}

QWidget *TFrmEditorRole::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSGeneral"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Name"), EName);
    auto *group = new QGroupBox(QStringLiteral("Identification"));
    group->setObjectName(QStringLiteral("GBIdentification"));
    auto *items = new QVBoxLayout(group);
    RGIdentification = new QButtonGroup(this);
    RGIdentification->setObjectName(QStringLiteral("RGIdentification"));
    const char *captions[] = {"Not identified", "Identified by password", "Identified externally"};
    // The button ids 0 to 2 are cast straight to and from RoleIdentification, so the captions must
    // stay in the order of that enum.
    for (int item = 0; item < 3; ++item) {
        auto *button = new QRadioButton(QString::fromLatin1(captions[item]));
        button->setObjectName(QStringLiteral("RBIdentification%1").arg(item));
        RGIdentification->addButton(button, item);
        items->addWidget(button);
        // This branch is the only place that creates EPassword, so one of the ids must equal
        // Password. The field lands directly below its radio button.
        if (item == int(RoleIdentification::Password)) {
            EPassword = new QLineEdit;
            EPassword->setObjectName(QStringLiteral("EPassword"));
            EPassword->setEchoMode(QLineEdit::Password);
            EPassword->setMaxLength(61);
            items->addWidget(EPassword);
        }
    }
    form->addRow(group);
    return page;
}

void TFrmEditorRole::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    EName->setMaxLength(GetIdentifierLimit());
    startPrivilegeLoad();
    // A new role has nothing to read, so the privilege load begun above is ended at once with an
    // empty outcome.
    if (bNewObject) {
        mRGIdentification = RoleIdentification::NotIdentified;
        selectIdentification(mRGIdentification);
        privilegeLoadEnded({});
        finishLoadWithoutReading();
        return;
    }
    lockNameEdit(*EName, ObjectName);
    EPassword->clear();
    // Unlike a user, a role that is not found stays an existing one: its script is ALTER ROLE.
    startLoad(
        [this, name = ObjectNameLD](AsyncTask &task) {
            // This runs on the worker with its own copy of the name. Widgets and members are
            // touched only inside task.invoke.
            const RoleIdentification loaded = ReadRoleIdentification(editorSession(), name);
            task.invoke([this, loaded] {
                mRGIdentification = loaded;
                selectIdentification(loaded);
            });
            loadPrivileges(task, name);
        },
        [this](const AsyncTask::Outcome &outcome) { privilegeLoadEnded(outcome); });
}

RoleIdentification TFrmEditorRole::identification() const
{
    // checkedId is -1 while no button is checked; max turns that into 0, the first choice.
    return RoleIdentification(std::max(RGIdentification->checkedId(), 0));
}

void TFrmEditorRole::selectIdentification(RoleIdentification identification)
{
    RGIdentification->button(int(identification))->setChecked(true);
}

QString TFrmEditorRole::scriptPassword() const
{
    // Text left in the password field does not count once another identification is selected.
    return identification() == RoleIdentification::Password ? EPassword->text() : QString();
}

void TFrmEditorRole::CheckBeforeGenerateSQL()
{
    if (EName->text().trimmed().isEmpty())
        ShowError(QStringLiteral("Type the role's name."));
    if (const QString problem = PasswordProblem(EPassword->text()); !problem.isEmpty())
        ShowError(problem);
}

DdlBlock TFrmEditorRole::accountChanges() const
{
    // Both the loaded and the selected identification are passed, since the change depends on the
    // pair.
    return RoleAlterBlock(ObjectName, mRGIdentification, identification(), EPassword->text(), kPasswordMask);
}

DdlBlock TFrmEditorRole::accountCreate() const
{
    return RoleCreateBlock(ObjectName, identification(), EPassword->text(), kPasswordMask);
}

QString TFrmEditorRole::Ddl(const QString &name)
{
    return RoleDdl(DM->OraSessionMain, name, DdlContext::current(), kPasswordMask);
}
