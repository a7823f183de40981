/*
 * Turns the state of the privilege tables into a grantee's SQL script. A load keeps a copy of what
 * was read in m_loaded, and later scripts are worked out from that copy and the tables' current
 * rows. The subclass supplies the account's own statements and the password. DisableFormControls
 * has to run before a script is built, since it posts open cell edits and sets the ObjectName that
 * the grant blocks use.
 */
#include "editors/security/GranteeEditor.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/GranteeScript.h"
#include "editors/security/PrivilegeGrids.h"
#include "platform/editor/SyntaxEditor.h"

#include <QLineEdit>

GranteeEditor::GranteeEditor(const QString &caption, bool owned, GranteeKind kind)
    : TFrmTemplateObjectEditor(caption, owned, false), m_tables(kind), m_grids(new PrivilegeGrids(m_tables, this)),
      EName(new QLineEdit)
{
    EName->setObjectName(QStringLiteral("EName"));
}

void GranteeEditor::showEvent(QShowEvent *event)
{
    TFrmTemplateObjectEditor::showEvent(event);
    EName->setFocus();
}

void GranteeEditor::DisableFormControls()
{
    m_tables.postAll();
    ObjectName = AnsiUpperCaseForObjNameIgnoreCase(EName->text().trimmed());
    ObjectNameLD = DeleteKavichki(ObjectName);
    InitFullObjectName();
}

QString GranteeEditor::writeScript(const DdlBlock &account, bool create)
{
    const QString password = scriptPassword();
    // Remembered for AfterSetGeneratedSQL, which allows one mask in the panel when a password was
    // typed and none otherwise.
    m_hasScriptPassword = !password.isEmpty();
    setMaskedPasswords(m_hasScriptPassword ? QStringList{password} : QStringList{});
    QList<DdlBlock> script{account};
    script << privilegeBlocks(create);
    const QString text = RenderDdl(script, m_context);
    SMSQLWin->setText(text);
    return text;
}

bool GranteeEditor::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    return !writeScript(accountChanges(), false).trimmed().isEmpty();
}

void GranteeEditor::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    // When IsChangedForm returns true it has already put the change script into the panel; an
    // unchanged grantee goes on to the CREATE script, which replaces the empty text.
    if (!bNewObject && IsChangedForm())
        return;
    writeScript(accountCreate(), true);
}

void GranteeEditor::AfterSetGeneratedSQL()
{
    const qsizetype masks = SMSQLWin->text().count(kPasswordMask);
    if (masks > (m_hasScriptPassword ? 1 : 0))
        ShowError(QStringLiteral("Type the password: the script holds the mask \"%1\" in its place.").arg(kPasswordMask));
}

void GranteeEditor::startPrivilegeLoad()
{
    m_context = DdlContext::current();
    // The loaded copy and the tables are emptied together, so a comparison made before the rows
    // arrive finds empty against empty.
    m_loaded = {};
    m_tables.show({});
    m_grids->setEditable(!bReanOnly);
    m_grids->refillObjectList();
    m_grids->startLoading();
}

void GranteeEditor::loadPrivileges(AsyncTask &task, const QString &name)
{
    const GranteeDef def = LoadPrivs(ReadGranteePrivs(editorSession(), m_tables.kind(), name), m_context);
    task.invoke([this, def] { showPrivileges(def); });
}

void GranteeEditor::showPrivileges(const GranteeDef &def)
{
    m_loaded = def;
    m_tables.show(def);
}

QList<DdlBlock> GranteeEditor::privilegeBlocks(bool create) const
{
    return CheckChangePrivileges(m_loaded, m_tables.edited(m_loaded, m_grids->dictionaryRoles()), ObjectName, create, m_tables.kind());
}

QString GranteeEditor::bareRoleName(const QString &role) const
{
    GranteeGrantRow row;
    row.name = role;
    // A role loaded with the grantee counts even before the role list has been read, when
    // dictionaryRoles is still empty.
    row.fromDictionary = m_grids->dictionaryRoles().contains(role)
                         || std::any_of(m_loaded.roles.cbegin(), m_loaded.roles.cend(), [&role](const GranteeGrantRow &r) { return r.name == role; });
    return DeleteKavichki(GrantedRoleName(row));
}

void GranteeEditor::privilegeLoadEnded(const AsyncTask::Outcome &outcome)
{
    m_grids->endLoading();
    // ORA-00942 is Oracle's "table or view does not exist", which an account without access to the
    // dictionary views gets.
    if (outcome.failed() && !outcome.errorMessage.contains(QStringLiteral("ORA-00942")))
        showAsyncError(outcome, false);
}
