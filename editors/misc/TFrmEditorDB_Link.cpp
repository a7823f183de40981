/*
 * Shows one Oracle database link in a form and turns that form into the DDL that creates it,
 * optionally after a drop. LoadData fills the fields and keeps a snapshot of them in m_shown,
 * which IsChangedForm later compares with a fresh one. Both snapshots come from formDef, which is
 * also the input of the checks and of GenerateSQL, so a field missing there reaches neither the
 * script nor the change test. Passwords stay out of the script text: it carries masks, and the
 * real values are handed to the base class separately. Reading, testing and applying all go
 * through the main session.
 */
#include "editors/misc/TFrmEditorDB_Link.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/CodeAssistServices.h"
#include "editors/ddl/AccountScripts.h"
#include "editors/ddl/DdlContext.h"
#include "editors/framework/EditorWidgets.h"
#include "objects/operations/ObjectTools.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The edit is created without a parent; the layout it is added to later gives it one, and with
// that its owner.
QLineEdit *namedEdit(const char *name, QLineEdit::EchoMode echo = QLineEdit::Normal)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(echo);
    return edit;
}

QCheckBox *namedBox(const QString &caption, const char *name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The third base argument puts the editor on the main session. The panel is built here because
// LoadData and formDef use its widgets without checking the pointers.
TFrmEditorDB_Link::TFrmEditorDB_Link(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
{
    setWindowTitle(QStringLiteral("Edit Database link"));
    setMinimumSize(645, 330);
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDB_Link::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelDBLink"));
    auto *layout = new QVBoxLayout(panel);

    auto *link = new QGroupBox(QStringLiteral("Database link"));
    link->setObjectName(QStringLiteral("GBDatabaseLink"));
    auto *linkForm = new QFormLayout(link);
    CBOwner = namedEdit("CBOwner");
    // The owner is display only. formDef leaves it out, so it plays no part in change detection.
    CBOwner->setReadOnly(true);
    greyOut(*CBOwner);
    EName = namedEdit("EName");
    CBShared = namedBox(QStringLiteral("Shared"), "CBShared");
    CBPublic = namedBox(QStringLiteral("Public"), "CBPublic");
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(CBShared);
    kinds->addWidget(CBPublic);
    kinds->addStretch();
    linkForm->addRow(QStringLiteral("Owner"), CBOwner);
    linkForm->addRow(QStringLiteral("Name"), EName);
    linkForm->addRow(QString(), kinds);

    auto *connectTo = new QGroupBox(QStringLiteral("Connect to"));
    connectTo->setObjectName(QStringLiteral("GBConnectTo"));
    auto *connectForm = new QFormLayout(connectTo);
    EConnToUsername = namedEdit("EConnToUsername");
    CBCurrent = namedBox(QStringLiteral("Current"), "CBCurrent");
    auto *user = new QHBoxLayout;
    user->addWidget(EConnToUsername);
    user->addWidget(CBCurrent);
    EConnToPassword = namedEdit("EConnToPassword", QLineEdit::Password);
    EConnToDatabase = namedEdit("EConnToDatabase");
    btnEditConnectToDatabase = new QToolButton;
    btnEditConnectToDatabase->setObjectName(QStringLiteral("btnEditConnectToDatabase"));
    btnEditConnectToDatabase->setText(QStringLiteral("..."));
    auto *database = new QHBoxLayout;
    database->addWidget(EConnToDatabase);
    database->addWidget(btnEditConnectToDatabase);
    connectForm->addRow(QStringLiteral("Username"), user);
    connectForm->addRow(QStringLiteral("Password"), EConnToPassword);
    connectForm->addRow(QStringLiteral("Database"), database);

    auto *authenticated = new QGroupBox(QStringLiteral("Authenticated by"));
    authenticated->setObjectName(QStringLiteral("GBAuthenticatedBy"));
    auto *authenticatedForm = new QFormLayout(authenticated);
    EAuthenticatedByUsername = namedEdit("EAuthenticatedByUsername");
    EAuthenticatedByPassword = namedEdit("EAuthenticatedByPassword", QLineEdit::Password);
    authenticatedForm->addRow(QStringLiteral("Username"), EAuthenticatedByUsername);
    authenticatedForm->addRow(QStringLiteral("Password"), EAuthenticatedByPassword);

    CBAddDropScriptBeforeCreate = namedBox(QStringLiteral("Add Drop script before Create"), "CBAddDropScriptBeforeCreate");
    LabelTestConnDBLink = linkLabel(QStringLiteral("Test connection"), "LabelTestConnDBLink");
    LabelShowGNParam = linkLabel(QStringLiteral("Show \"global_names\" parameter"), "LabelShowGNParam");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CBAddDropScriptBeforeCreate);
    bottom->addStretch();
    bottom->addWidget(LabelShowGNParam);
    bottom->addWidget(LabelTestConnDBLink);

    layout->addWidget(link);
    layout->addWidget(connectTo);
    layout->addWidget(authenticated);
    layout->addLayout(bottom);
    layout->addStretch();

    // Uses clicked, so only a user's click fills in the name, not a setChecked from code.
    // Unticking leaves CURRENT_USER in the field, and formDef reads the field, never this box.
    connect(CBCurrent, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            EConnToUsername->setText(QStringLiteral("CURRENT_USER"));
    });
    connect(btnEditConnectToDatabase, &QToolButton::clicked, this, &TFrmEditorDB_Link::btnEditConnectToDatabaseClick);
    connect(LabelShowGNParam, &QLabel::linkActivated, this, &TFrmEditorDB_Link::LabelShowGNParamClick);
    connect(LabelTestConnDBLink, &QLabel::linkActivated, this, &TFrmEditorDB_Link::LabelTestConnDBLinkClick);
    return panel;
}

void TFrmEditorDB_Link::btnEditConnectToDatabaseClick()
{
    // The dialog works on a copy of the text, which goes back into the field only when
    // ShowTextEditor returns true.
    QString text = EConnToDatabase->text();
    if (CodeAssist::get().ShowTextEditor(text, 430, false))
        EConnToDatabase->setText(text);
}

void TFrmEditorDB_Link::LabelShowGNParamClick()
{
    // On a worker with Break: the main session may be slow to answer, or held by another run.
    OracleSession &session = DM->OraSessionMain;
    QString message;
    try {
        // The lambda writes to the local message by reference, and the text is shown only after
        // the run has ended. With the value FALSE the user sees one line, "global_names = FALSE";
        // with TRUE a second line adds the global_name. If either query raises an OracleError, the
        // partly built message is dropped and only the error appears.
        RunWithBreak(session, windowTitle(), QStringLiteral("Reading the global_names parameter..."), [&session, &message] {
            OracleQuery query(&session);
            query.setSql(QStringLiteral("select value from sys.v_$parameter where name = 'global_names'"));
            query.open();
            // No row gives an empty value, which is not TRUE, so the second query is skipped as
            // well.
            const QString value = query.isEmpty() ? QString() : query.field(0).asString().toUpper();
            message = QStringLiteral("global_names = ") + value;
            query.close();
            if (value != u"TRUE")
                return;
            query.setSql(QStringLiteral("select global_name from global_name"));
            query.open();
            message += QStringLiteral("\r\nglobal_name = ") + (query.isEmpty() ? QString() : query.field(0).asString());
        });
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    ShowInfoMsg(message);
}

// Only the name now in the form is passed on; the user, password and database typed beside it take
// no part in this test.
void TFrmEditorDB_Link::LabelTestConnDBLinkClick()
{
    CheckMainSessionConn_Abort();
    ShowInfoMsg(CheckValidDBLink(EName->text()));
}

// The snapshot in m_shown has to be taken after the last field is set, otherwise the loaded values
// themselves would count as a user's change. A new link has nothing to read, so its snapshot is
// taken at once; an existing one gets it in the completion of the load.
void TFrmEditorDB_Link::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    CBOwner->setText(DM->User);
    if (bNewObject) {
        m_shown = formDef();
        finishLoadWithoutReading();
    } else {
        lockNameEdit(*EName, ObjectName);
        // The server changes no link: an existing one is dropped and made again.
        CBAddDropScriptBeforeCreate->setChecked(true);
        // A public link is recognised by its owner: PUBLIC ticks the box, an owner such as SCOTT
        // clears it.
        CBPublic->setChecked(ObjectOwnerLD == u"PUBLIC");
        // Shared by the worker, which fills it, and the completion, which reads it on the GUI
        // thread. The body touches no widget and has its own copies of owner and name. An empty
        // optional means that no such link was found.
        auto stored = std::make_shared<std::optional<StoredDatabaseLink>>();
        startLoad([this, stored, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &) {
                      *stored = ReadDatabaseLink(editorSession(), owner, name);
                  },
                  [this, stored](const AsyncTask::Outcome &outcome) {
                      // A failed read leaves the fields and m_shown as they were.
                      if (outcome.failed()) {
                          showAsyncError(outcome, false);
                          return;
                      }
                      if (!*stored) {
                          objectNotFound(QStringLiteral("Database link"), ObjectName);
                          // There is nothing to drop then. The box is part of formDef, so it is
                          // cleared before the snapshot below.
                          CBAddDropScriptBeforeCreate->setChecked(false);
                      }
                      EConnToUsername->setText(*stored ? (*stored)->user : QString());
                      EConnToDatabase->setText(*stored ? (*stored)->host : QString());
                      m_shown = formDef();
                  });
    }
    if (DM_SPR)
        DM_SPR->QRolesList.close();
}

DatabaseLinkDef TFrmEditorDB_Link::formDef() const
{
    DatabaseLinkDef def;
    def.name = EName->text();
    def.shared = CBShared->isChecked();
    def.isPublic = CBPublic->isChecked();
    def.connectUser = EConnToUsername->text();
    def.connectPassword = EConnToPassword->text();
    def.database = EConnToDatabase->text();
    def.authenticatedUser = EAuthenticatedByUsername->text();
    def.authenticatedPassword = EAuthenticatedByPassword->text();
    def.dropFirst = CBAddDropScriptBeforeCreate->isChecked();
    return def;
}

// Any difference in formDef counts, including a typed password or the drop box. If the database
// was loaded as "db1" and now reads "db2", the full script is written and the result is true; if
// nothing differs, the panel stays as the base call left it, cleared.
bool TFrmEditorDB_Link::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (formDef() == m_shown)
        return false;
    GenerateSQL();
    return true;
}

void TFrmEditorDB_Link::checkPasswords() const
{
    // A password goes inside double quotes: one holding a quote would end them.
    for (const QString &password : DatabaseLinkPasswords(formDef()))
        if (const QString problem = PasswordProblem(password); !problem.isEmpty())
            ShowError(problem);
}

// Checks again at Apply, because the masks in the statements taken from the SQL panel are about to
// give way to real passwords.
void TFrmEditorDB_Link::AfterSetGeneratedSQL()
{
    checkPasswords();
}

// Each ShowError ends the action, so a later check can rely on the earlier ones. The ownership and
// password checks concern only a link that already exists.
void TFrmEditorDB_Link::CheckBeforeGenerateSQL()
{
    checkPasswords();
    const DatabaseLinkDef def = formDef();
    if (DatabaseLinkName(def.name).isEmpty())
        ShowError(QStringLiteral("\"%1\" is not a database link name.").arg(def.name.trimmed()));
    if (bNewObject)
        return;
    // Compares the loaded owner, since GenerateSQL overwrites ObjectOwner from the form. Connected
    // as HR, a link of SCOTT is refused, while one of HR or PUBLIC passes.
    if (ObjectOwnerLD != u"PUBLIC" && ObjectOwnerLD != DM->User)
        ShowError(QStringLiteral("The database link belongs to %1: only %1 can drop it and create it again.").arg(ObjectOwner));
    if (!def.dropFirst)
        return;
    // The dictionary keeps no password: the link made again has only those typed here.
    if (const QStringList users = DatabaseLinkUsersWithoutPassword(def); !users.isEmpty())
        ShowError(QStringLiteral("The database link is dropped and created again: type the password of %1.").arg(users.join(QStringLiteral(", "))));
}

void TFrmEditorDB_Link::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    ObjectOwner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->text());
    ObjectName = AnsiUpperCaseForObjNameIgnoreCase(EName->text());
    InitFullObjectName();
    // One snapshot feeds both the password list and the script, so they cannot disagree. The n-th
    // password replaces the n-th mask, so DatabaseLinkPasswords must list them in the order in
    // which DatabaseLinkScript writes the masks; a change to one needs the same change in the
    // other.
    const DatabaseLinkDef def = formDef();
    setMaskedPasswords(DatabaseLinkPasswords(def));
    SMSQLWin->setText(RenderDdl(DatabaseLinkScript(def, kPasswordMask), DdlContext::current()));
}
