/*
 * Builds the user form, fills it from the dictionary and turns it back into account blocks for the
 * script. LoadData clears the form and starts one worker that reads the pick lists, the account
 * row and the privileges in that order, posting each result to the GUI. The account row is kept in
 * m_stored as the baseline for ALTER USER, while formAccount collects the edited state. The role
 * tab adds a detail area that follows the current row of the role grid.
 */
#include "editors/security/TFrmEditorUser.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectTypeWj.h"
#include "core/services/ObjectServices.h"
#include "editors/ddl/GranteeScript.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/framework/PickListReads.h"
#include "editors/security/PrivilegeGrids.h"
#include "editors/security/RoleDetailArea.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Editable, so that a value can be typed even when its list could not be read.
QComboBox *namedBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    return box;
}

QCheckBox *namedCheck(const QString &caption, const char *name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Selects the item of that text; none when the list lacks it.
void selectItem(QComboBox &box, const QString &text)
{
    // findText gives -1 for a missing text, and index -1 clears the selection. The match is exact:
    // "users" does not select "USERS".
    box.setCurrentIndex(box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool isPublicName(const QString &bareName)
{
    // The case is ignored, so "public" counts too. PUBLIC is a grantee without an account row,
    // which is why LoadData tests for it.
    return bareName.toUpper() == u"PUBLIC";
}

} // namespace

TFrmEditorUser::TFrmEditorUser(const QString &caption, bool owned) : GranteeEditor(caption, owned, GranteeKind::User)
{
    setWindowTitle(QStringLiteral("Edit user"));
    PCUser = new QTabWidget;
    PCUser->setObjectName(QStringLiteral("PCUser"));
    PCUser->addTab(buildGeneralTab(), QStringLiteral("General"));
    PCUser->addTab(m_grids->TSObjectPrivileges, QStringLiteral("Object privileges"));
    PCUser->addTab(buildRoleTab(), QStringLiteral("Role privileges"));
    PCUser->addTab(m_grids->TSSystemPrivileges, QStringLiteral("System privileges"));
    PCUser->addTab(m_grids->TSQuotas, QStringLiteral("Quotas"));
    setUIObjectControl(PCUser);
    // Connected only after the pages are in place: the first addTab already changes the current
    // page, and currentRoleChanged dereferences m_roleDetail, which buildRoleTab creates.
    connect(PCUser, &QTabWidget::currentChanged, this, &TFrmEditorUser::currentRoleChanged);
}

QWidget *TFrmEditorUser::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSGeneral"));
    auto *form = new QFormLayout(page);
    EPassword = new QLineEdit;
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    CBIdentifiedExternally = namedCheck(QStringLiteral("Identified externally"), "CBIdentifiedExternally");
    CBPasswordExpire = namedCheck(QStringLiteral("Password expire"), "CBPasswordExpire");
    CBAccountLocked = namedCheck(QStringLiteral("Account locked"), "CBAccountLocked");
    CBDefTablespace = namedBox("CBDefTablespace");
    CBTemporyTablespace = namedBox("CBTemporyTablespace");
    CBProfile = namedBox("CBProfile");
    LLastLogin = new QLabel;
    LLastLogin->setObjectName(QStringLiteral("LLastLogin"));
    LLastLogin->hide();
    form->addRow(QStringLiteral("Name"), EName);
    form->addRow(QStringLiteral("Password"), EPassword);
    form->addRow(QString(), CBIdentifiedExternally);
    form->addRow(QString(), CBPasswordExpire);
    form->addRow(QString(), CBAccountLocked);
    form->addRow(QStringLiteral("Default tablespace"), CBDefTablespace);
    form->addRow(QStringLiteral("Temporary tablespace"), CBTemporyTablespace);
    form->addRow(QStringLiteral("Profile"), CBProfile);
    form->addRow(QString(), LLastLogin);
    // Taken before the field is ever greyed out, so that unticking the box can restore the normal
    // colours.
    const QPalette writable = EPassword->palette();
    // Runs on a click and also when showStoredUser changes the box. Ticking it drops the typed
    // password, and unticking brings back an empty, writable field.
    connect(CBIdentifiedExternally, &QCheckBox::toggled, this, [this, writable](bool externally) {
        if (externally) {
            EPassword->clear();
            greyOut(*EPassword);
        } else {
            EPassword->setPalette(writable);
        }
        EPassword->setReadOnly(externally);
    });
    return page;
}

QWidget *TFrmEditorUser::buildRoleTab()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("TSRolePrivileges"));
    m_roleDetail = new RoleDetailArea;
    // Both widgets must stay direct children of the splitter, which is itself the tab page:
    // currentRoleChanged compares the detail's parent with the current page.
    splitter->addWidget(m_grids->TSRolePrivileges);
    splitter->addWidget(m_roleDetail);
    splitter->setSizes({300, 160});
    connect(&m_tables.MT_RolePriv, &DataSet::currentRowChanged, this, &TFrmEditorUser::currentRoleChanged);
    // Editing a cell can change the role's name without moving to another row, so the row signal
    // alone would leave the detail outdated.
    connect(m_grids->DBGridRolePrivileges, &DataGrid::cellEdited, this, &TFrmEditorUser::currentRoleChanged);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_RolePriv"));
    QAction *open = menu->addAction(QStringLiteral("Open Role"));
    open->setObjectName(QStringLiteral("miEUOpenRole1"));
    connect(open, &QAction::triggered, this, &TFrmEditorUser::openRole);
    connect(m_grids->DBGridRolePrivileges, &DataGrid::cellMenuRequested, this, [this, menu, open](int, const QPoint &at) {
        // Record number 0 means that there is no current row, and then the menu offers no role to
        // open.
        open->setVisible(m_tables.MT_RolePriv.recNo() > 0);
        menu->popup(at);
    });
    m_grids->DBGridRolePrivileges->setContextMenuPolicy(Qt::CustomContextMenu);
    return splitter;
}

void TFrmEditorUser::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    EName->setMaxLength(GetIdentifierLimit());
    EPassword->clear();
    for (QComboBox *box : {CBDefTablespace, CBTemporyTablespace, CBProfile})
        box->clear();
    LLastLogin->hide();
    // Drops the previous baseline, so that a failed read cannot leave the form compared with an
    // older row.
    m_stored.reset();
    startPrivilegeLoad();
    const QString name = ObjectNameLD;
    // Privileges are read for a new user too if a name is given; the account row only for an
    // existing one. A new user named APP gives true and false, and PUBLIC gives false for both.
    const bool readPrivileges = !name.isEmpty() && !isPublicName(name);
    const bool readAccount = !bNewObject && !isPublicName(name);
    // A new user gets the external box enabled again, because showStoredUser may have disabled it
    // for an earlier one.
    if (!bNewObject)
        lockNameEdit(*EName, ObjectName);
    else
        CBIdentifiedExternally->setEnabled(true);
    startLoad(
        [this, name, readPrivileges, readAccount](AsyncTask &task) {
            // The lists come before the account row, because showStoredUser can only select items
            // that are already there. An exception here is not caught in the worker function, so
            // it skips all the later reads.
            const QStringList tablespaces = PickListReads::firstColumn(ReadRows(editorSession(), TDM_SPR::TablespacesSql()));
            task.invoke([this, tablespaces] {
                replaceItemsKeepingText(*CBDefTablespace, tablespaces);
                replaceItemsKeepingText(*CBTemporyTablespace, tablespaces);
            });
            QStringList profiles;
            try {
                profiles = PickListReads::firstColumn(
                    ReadRows(editorSession(), QStringLiteral("select distinct profile from sys.dba_profiles order by 1")));
            } catch (const std::exception &) {
                // Without the view the list stays empty; a profile may still be typed.
            }
            task.invoke([this, profiles] { replaceItemsKeepingText(*CBProfile, profiles); });
            // Errors of the account query are handled inside readUserInfo, so the privileges are
            // still read after one.
            if (readAccount)
                readUserInfo(task, name);
            if (readPrivileges)
                loadPrivileges(task, name);
        },
        [this](const AsyncTask::Outcome &outcome) { privilegeLoadEnded(outcome); });
}

void TFrmEditorUser::readUserInfo(AsyncTask &task, const QString &name)
{
    std::optional<StoredUser> stored;
    try {
        // Runs on the worker. An empty result means that the query worked but found no such user;
        // a failed query raises instead.
        stored = ReadStoredUser(editorSession(), name);
    } catch (const std::exception &error) {
        // Without access to the view the General tab keeps its defaults.
        const QString text = QString::fromUtf8(error.what());
        // ORA-00942 says that the table or view does not exist or is not visible, and is passed
        // over silently. Any other error is shown together with the query. Both cases return with
        // m_stored still empty.
        if (!text.contains(QStringLiteral("ORA-00942")))
            task.invoke([text] { ShowErrorMsg(text + QStringLiteral("\r\nselect * from sys.dba_users where username = :u")); });
        return;
    }
    // The row is copied into the closure, so the GUI step does not depend on this function's
    // locals.
    task.invoke([this, stored] {
        m_stored = stored;
        if (m_stored)
            showStoredUser(*m_stored);
        else
            objectNotFound(QStringLiteral("User"), ObjectName);
    });
}

void TFrmEditorUser::showStoredUser(const StoredUser &stored)
{
    selectItem(*CBDefTablespace, stored.defaultTablespace);
    selectItem(*CBTemporyTablespace, stored.temporaryTablespace);
    selectItem(*CBProfile, stored.profile);
    // Maps the row to the same UserAccount type that formAccount builds, so the flags on screen
    // and in the script share one meaning.
    const UserAccount account = AccountOfStoredUser(ObjectName, stored);
    // Without an authentication type in the row the box cannot be changed.
    CBIdentifiedExternally->setEnabled(stored.hasAuthenticationType);
    CBIdentifiedExternally->setChecked(account.externally);
    CBPasswordExpire->setChecked(account.passwordExpire);
    CBAccountLocked->setChecked(account.accountLocked);
    LLastLogin->setText(QStringLiteral("Last login: ") + stored.lastLogin);
    LLastLogin->setVisible(!stored.lastLogin.isEmpty());
}

UserAccount TFrmEditorUser::formAccount() const
{
    UserAccount account;
    // The name comes from ObjectName and not from the edit field, so ObjectName must be up to date
    // before a script is built.
    account.name = ObjectName;
    account.password = EPassword->text();
    account.externally = CBIdentifiedExternally->isChecked();
    account.passwordExpire = CBPasswordExpire->isChecked();
    account.accountLocked = CBAccountLocked->isChecked();
    account.defaultTablespace = CBDefTablespace->currentText();
    account.temporaryTablespace = CBTemporyTablespace->currentText();
    account.profile = CBProfile->currentText();
    return account;
}

void TFrmEditorUser::CheckBeforeGenerateSQL()
{
    // Posts the tables first, so that the GranteeProblem check below works on their posted
    // contents.
    m_tables.postAll();
    if (EName->text().trimmed().isEmpty())
        ShowError(QStringLiteral("Type the user's name."));
    if (const QString problem = PasswordProblem(EPassword->text()); !problem.isEmpty())
        ShowError(problem);
    if (const QString problem = GranteeProblem(m_tables.edited({}, {})); !problem.isEmpty())
        ShowError(problem);
}

DdlBlock TFrmEditorUser::accountChanges() const
{
    // Without a stored row the form is compared with a default-constructed StoredUser.
    return UserAlterBlock(m_stored.value_or(StoredUser{}), formAccount(), kPasswordMask);
}

DdlBlock TFrmEditorUser::accountCreate() const
{
    return UserCreateBlock(formAccount(), kPasswordMask);
}

QString TFrmEditorUser::scriptPassword() const
{
    // An externally identified user has no password to put in a script.
    return CBIdentifiedExternally->isChecked() ? QString() : EPassword->text();
}

QString TFrmEditorUser::currentRole() const
{
    const MemTable &roles = m_tables.MT_RolePriv;
    // Without a current row there is no field to read. A row whose role is still blank also yields
    // an empty name.
    if (roles.recNo() == 0)
        return {};
    const QString role = roles.fieldByName(QStringLiteral("Role")).value().toString().trimmed();
    return role.isEmpty() ? QString() : bareRoleName(role);
}

void TFrmEditorUser::currentRoleChanged()
{
    // The detail is read only while it can be seen.
    if (PCUser->currentWidget() != m_roleDetail->parentWidget())
        return;
    // An empty name is passed on as well, so the detail does not keep showing a role after its row
    // is gone. An unchanged name returns early, which saves a read when the user merely switches
    // tabs and comes back.
    const QString role = currentRole();
    if (role == m_roleDetail->shownRole())
        return;
    m_roleDetail->showRole(role);
}

void TFrmEditorUser::openRole()
{
    // The role under the cursor is looked up at the moment of the click; a blank row opens
    // nothing.
    const QString role = currentRole();
    if (!role.isEmpty())
        ObjectOps::get().GlobOpenObjectEditor(wjRole, {}, role, {}, {}, false);
}

QString TFrmEditorUser::Ddl(const QString &name)
{
    return UserDdl(DM->OraSessionMain, name, DdlContext::current(), kPasswordMask);
}
