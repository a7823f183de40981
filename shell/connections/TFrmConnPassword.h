#pragma once

#include "shell/dialogs/TBaseForm.h"

class QComboBox;
class QLineEdit;

// "Oracle Logon": user, password, database and connect mode. In password-only mode (the default) the
// user, database and mode stay as filled in and only the password can be typed.
class TFrmConnPassword : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmConnPassword(QWidget *parent = nullptr);

    bool PasswordOnly() const { return m_passwordOnly; }
    void SetPasswordOnly(bool passwordOnly);

    QLineEdit *EUsername;
    QLineEdit *EPassword;
    QComboBox *CBDatabase;
    QComboBox *CBConnectMode; // "Normal", "SysDBA", ... in the connection manager's order

private:
    bool m_passwordOnly = true;
};

// Fills the dialog (mode 0 for a negative mode), focuses the password and shows it modally; on OK the
// typed password is returned in `password`. Returns the modal result (mrOk or mrCancel).
int ShowFrmConnPasswordDialog(const QString &userName, QString &password, const QString &database, bool passwordOnly,
                              int connectMode);
