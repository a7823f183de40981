#pragma once

#include "shell/dialogs/TBaseForm.h"

class OracleSession;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Change password": the connected user's password, changed on the main session.
class TFrmChangePassword : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmChangePassword(OracleSession &session, QWidget *parent = nullptr);

    QLineEdit *EOldPassword;
    QLineEdit *ENewPassword;
    QLineEdit *EVerifyPassword;
    QCheckBox *CBShowChars;
    QLabel *LMsg;

protected:
    void showEvent(QShowEvent *event) override;
    void accept() override;

private:
    OracleSession &m_session;
};

// "Change Expired Password": a new password for a logon that failed because the old one expired; OK
// logs the session on with it.
class TFrmChangeExpiredPassword : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmChangeExpiredPassword(OracleSession &session, const QString &connString, QWidget *parent = nullptr);

    QLineEdit *EPassword;
    QLineEdit *EPassword2;
    QCheckBox *CBShowChars;
    QLabel *LMsg;

protected:
    void accept() override;

private:
    OracleSession &m_session;
};

// Shows the expired-password dialog for "user@server" modally; true when the session connected.
bool ShowFrmChangeExpiredPassword(OracleSession &session, const QString &connString);
