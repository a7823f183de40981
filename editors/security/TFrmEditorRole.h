#pragma once

#include "editors/ddl/AccountScripts.h"
#include "editors/security/GranteeEditor.h"

class QButtonGroup;
class QLineEdit;
class QTabWidget;

// The editor of a role: its identification and the object, role and system privileges granted to
// it. Hidden, it writes a role's DDL.
class TFrmEditorRole : public GranteeEditor
{
    Q_OBJECT

public:
    TFrmEditorRole(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    // The DDL of a stored role (bare name), read on the main session.
    static QString Ddl(const QString &name);

protected:
    void CheckBeforeGenerateSQL() override;
    DdlBlock accountChanges() const override;
    DdlBlock accountCreate() const override;
    // Typed, and only for "Identified by password".
    QString scriptPassword() const override;

private:
    QWidget *buildGeneralTab();
    RoleIdentification identification() const;
    void selectIdentification(RoleIdentification identification);

    QTabWidget *PCRole;
    QButtonGroup *RGIdentification;
    QLineEdit *EPassword;
    RoleIdentification mRGIdentification = RoleIdentification::NotIdentified; // as loaded
};
