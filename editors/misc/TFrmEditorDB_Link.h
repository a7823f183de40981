#pragma once

#include "editors/ddl/DatabaseLinkScript.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The editor of a database link: writes its CREATE (after a DROP when asked, always for an existing
// link, which the server cannot change), shows the server's global_names and tests the link. Works on
// the main session; the passwords reach only the statements Apply runs.
class TFrmEditorDB_Link : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDB_Link(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    void CheckBeforeGenerateSQL() override;
    // Apply runs no statement with a password that cannot be written, in SQL mode too.
    void AfterSetGeneratedSQL() override;
    // Anything typed since the load is a change; its script is the CREATE (after the DROP).
    bool IsChangedForm() override;
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    DatabaseLinkDef formDef() const;
    void checkPasswords() const;
    void btnEditConnectToDatabaseClick();
    void LabelShowGNParamClick();
    void LabelTestConnDBLinkClick();

    QLineEdit *CBOwner;
    QLineEdit *EName;
    QCheckBox *CBShared;
    QCheckBox *CBPublic;
    QLineEdit *EConnToUsername;
    QLineEdit *EConnToPassword;
    QLineEdit *EConnToDatabase;
    QCheckBox *CBCurrent;
    QToolButton *btnEditConnectToDatabase;
    QLineEdit *EAuthenticatedByUsername;
    QLineEdit *EAuthenticatedByPassword;
    QCheckBox *CBAddDropScriptBeforeCreate;
    QLabel *LabelTestConnDBLink;
    QLabel *LabelShowGNParam;
    DatabaseLinkDef m_shown; // the form as the load left it
};
