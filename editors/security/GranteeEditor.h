#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/security/GranteeTables.h"

class PrivilegeGrids;
struct DdlBlock;

// What the user and role editors share: the privilege grids over their tables with the loaded
// copy they are compared with, and the password that stands masked in their scripts.
class GranteeEditor : public TFrmTemplateObjectEditor
{
    Q_OBJECT

protected:
    GranteeEditor(const QString &caption, bool owned, GranteeKind kind);

    bool HasChangeScript() const override { return true; }
    void DisableFormControls() override;
    // Apply stops while the script holds a password mask that no typed password fills.
    void AfterSetGeneratedSQL() override;

    // The grids show empty and in their loading state until `showPrivileges`.
    void startPrivilegeLoad();
    // Reads the grantee's privilege rows on the worker and hands them to the grids.
    void loadPrivileges(AsyncTask &task, const QString &name);
    // The grant blocks of the script against the loaded copy.
    QList<DdlBlock> privilegeBlocks(bool create) const;
    // A role of the grids as the dictionary spells it (bare), for a dictionary read.
    QString bareRoleName(const QString &role) const;
    // The password the next script writes as its mask; empty when it writes none.
    void setScriptPassword(const QString &password);
    // The load's completion: the grids leave their loading state; a failure is shown unless the
    // dictionary views were out of reach.
    void privilegeLoadEnded(const AsyncTask::Outcome &outcome);

    GranteeTables m_tables;
    PrivilegeGrids *m_grids;
    DdlContext m_context;

private:
    void showPrivileges(const GranteeDef &def);

    GranteeDef m_loaded;
    bool m_hasScriptPassword = false;
};
