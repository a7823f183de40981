#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/security/GranteeTables.h"

class PrivilegeGrids;
class QLineEdit;
struct DdlBlock;

// What the user and role editors share: the privilege grids over their tables with the loaded
// copy they are compared with, and the password that stands masked in their scripts.
class GranteeEditor : public TFrmTemplateObjectEditor
{
    Q_OBJECT

protected:
    GranteeEditor(const QString &caption, bool owned, GranteeKind kind);

    bool HasChangeScript() const override { return true; }
    // Takes the grantee's name from EName and posts the grids' pending edits.
    void DisableFormControls() override;
    // Apply stops while the script holds a password mask that no typed password fills.
    void AfterSetGeneratedSQL() override;
    // The change script: the account's changes, then the grants'.
    bool IsChangedForm() override;
    // The CREATE script of a new grantee or of an unchanged one, else the change script.
    void GenerateSQL() override;
    void showEvent(QShowEvent *event) override;

    // The account's statements of the two scripts, and the password they write as their mask.
    virtual DdlBlock accountChanges() const = 0;
    virtual DdlBlock accountCreate() const = 0;
    virtual QString scriptPassword() const = 0;

    // The grids show empty and in their loading state until `showPrivileges`.
    void startPrivilegeLoad();
    // Reads the grantee's privilege rows on the worker and hands them to the grids.
    void loadPrivileges(AsyncTask &task, const QString &name);
    // The grant blocks of the script against the loaded copy.
    QList<DdlBlock> privilegeBlocks(bool create) const;
    // A role of the grids as the dictionary spells it (bare), for a dictionary read.
    QString bareRoleName(const QString &role) const;
    // The load's completion: the grids leave their loading state; a failure is shown unless the
    // dictionary views were out of reach.
    void privilegeLoadEnded(const AsyncTask::Outcome &outcome);

    GranteeTables m_tables;
    PrivilegeGrids *m_grids;
    QLineEdit *EName; // the grantee's name, for a page of the editor's to show
    DdlContext m_context;

private:
    void showPrivileges(const GranteeDef &def);
    // Renders the account's block and the grant blocks into the SQL panel, the password masked.
    QString writeScript(const DdlBlock &account, bool create);

    GranteeDef m_loaded;
    bool m_hasScriptPassword = false;
};
