#pragma once

#include "editors/ddl/AccountScripts.h"
#include "editors/security/GranteeEditor.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class RoleDetailArea;

// The editor of a user: identification, account state, tablespaces and profile, the object, role
// and system privileges, default roles and quotas. Hidden, it writes a user's DDL.
class TFrmEditorUser : public GranteeEditor
{
    Q_OBJECT

public:
    TFrmEditorUser(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    // The DDL of a stored user (bare name), read on the main session.
    static QString Ddl(const QString &name);

protected:
    void CheckBeforeGenerateSQL() override;
    DdlBlock accountChanges() const override;
    DdlBlock accountCreate() const override;
    QString scriptPassword() const override;

private:
    QWidget *buildGeneralTab();
    QWidget *buildRoleTab();
    UserAccount formAccount() const;
    // On the load's worker: the DBA_USERS row, shown in a GUI step.
    void readUserInfo(AsyncTask &task, const QString &name);
    void showStoredUser(const StoredUser &stored);
    void currentRoleChanged();
    void openRole();
    // The current role row's name as the dictionary spells it; empty without one.
    QString currentRole() const;

    QTabWidget *PCUser;
    QLineEdit *EPassword;
    QCheckBox *CBIdentifiedExternally;
    QCheckBox *CBPasswordExpire;
    QCheckBox *CBAccountLocked;
    QComboBox *CBDefTablespace;
    QComboBox *CBTemporyTablespace;
    QComboBox *CBProfile;
    QLabel *LLastLogin;
    RoleDetailArea *m_roleDetail;
    std::optional<StoredUser> m_stored; // the dictionary row: the baseline of ALTER USER
};
