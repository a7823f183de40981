#include "shell/connections/PasswordDialogs.h"

#include "core/messages/Messages.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/ErrorText.h"
#include "shell/connections/PasswordChange.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Keeps the hint label and the "Show chars" box of a new password and its verification up to date.
void bindNewPasswordFields(QLineEdit *password, QLineEdit *verification, QCheckBox *showChars, QLabel *hint)
{
    const auto updateHint = [=] {
        const PasswordMatchHint match = passwordMatchHint(password->text(), verification->text());
        hint->setText(match.text);
        hint->setStyleSheet(match.mismatch ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    };
    QObject::connect(password, &QLineEdit::textChanged, hint, updateHint);
    QObject::connect(verification, &QLineEdit::textChanged, hint, updateHint);
    QObject::connect(showChars, &QCheckBox::toggled, password, [=](bool show) {
        const auto mode = show ? QLineEdit::Normal : QLineEdit::Password;
        password->setEchoMode(mode);
        verification->setEchoMode(mode);
    });
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}


} // namespace

TFrmChangePassword::TFrmChangePassword(OracleSession &session, QWidget *parent)
    : TBaseForm(parent)
    , EOldPassword(passwordEdit(this, QStringLiteral("EOldPassword")))
    , ENewPassword(passwordEdit(this, QStringLiteral("ENewPassword")))
    , EVerifyPassword(passwordEdit(this, QStringLiteral("EVerifyPassword")))
    , CBShowChars(new QCheckBox(QStringLiteral("Show chars"), this))
    , LMsg(new QLabel(this))
    , m_session(session)
{
    setWindowTitle(QStringLiteral("Change password"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Connected:"),
                 new QLabel(session.connectParams().userName + QLatin1Char('@') + session.connectParams().server, this));
    form->addRow(QStringLiteral("Old Password"), EOldPassword);
    form->addRow(QStringLiteral("New Password"), ENewPassword);
    form->addRow(QStringLiteral("Verify Password"), EVerifyPassword);
    form->addRow(CBShowChars);
    form->addRow(LMsg);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    bindNewPasswordFields(ENewPassword, EVerifyPassword, CBShowChars, LMsg);
}

void TFrmChangePassword::showEvent(QShowEvent *event)
{
    ENewPassword->clear();
    EVerifyPassword->clear();
    LMsg->clear();
    EOldPassword->setText(m_session.connectParams().password);
    EOldPassword->setFocus();
    EOldPassword->selectAll();
    TBaseForm::showEvent(event);
}

void TFrmChangePassword::accept()
{
    try {
        ChangeSessionPassword(m_session, EOldPassword->text(), ENewPassword->text(), EVerifyPassword->text());
    } catch (const std::exception &error) {
        ShowErrorMsg(errorMessage(error));
        return;
    }
    TBaseForm::accept();
}

TFrmChangeExpiredPassword::TFrmChangeExpiredPassword(OracleSession &session, const QString &connString, QWidget *parent)
    : TBaseForm(parent)
    , EPassword(passwordEdit(this, QStringLiteral("EPassword")))
    , EPassword2(passwordEdit(this, QStringLiteral("EPassword2")))
    , CBShowChars(new QCheckBox(QStringLiteral("Show chars"), this))
    , LMsg(new QLabel(this))
    , m_session(session)
{
    setObjectName(QStringLiteral("FrmChangeExpiredPassword"));
    setWindowTitle(QStringLiteral("The password for ") + connString + QStringLiteral(" has expired"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("New password"), EPassword);
    form->addRow(QStringLiteral("Verification"), EPassword2);
    form->addRow(CBShowChars);
    form->addRow(LMsg);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    bindNewPasswordFields(EPassword, EPassword2, CBShowChars, LMsg);
}

void TFrmChangeExpiredPassword::accept()
{
    try {
        ChangeExpiredPassword(m_session, EPassword->text(), EPassword2->text());
    } catch (const std::exception &error) {
        ShowErrorMsg(errorMessage(error));
        return;
    }
    TBaseForm::accept();
}

bool ShowFrmChangeExpiredPassword(OracleSession &session, const QString &connString)
{
    TFrmChangeExpiredPassword dialog(session, connString);
    return dialog.exec() == QDialog::Accepted;
}
