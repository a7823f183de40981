#include "shell/connections/TFrmConnPassword.h"

#include "core/messages/Messages.h"
#include "shell/connections/ConnectModes.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmConnPassword::TFrmConnPassword(QWidget *parent)
    : TBaseForm(parent)
    , EUsername(new QLineEdit(this))
    , EPassword(new QLineEdit(this))
    , CBDatabase(new QComboBox(this))
    , CBConnectMode(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Oracle Logon"));
    setObjectName(QStringLiteral("FrmConnPassword"));
    EUsername->setObjectName(QStringLiteral("EUsername"));
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    CBDatabase->setObjectName(QStringLiteral("CBDatabase"));
    CBDatabase->setEditable(true);
    CBConnectMode->setObjectName(QStringLiteral("CBConnectMode"));
    CBConnectMode->addItems(ConnectModes::logonDialogTexts());

    auto *banner = new QLabel(QStringLiteral("Tesmora for Oracle"), this);
    QFont bannerFont = banner->font();
    bannerFont.setPointSize(bannerFont.pointSize() + 6);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Username"), EUsername);
    form->addRow(QStringLiteral("Password"), EPassword);
    form->addRow(QStringLiteral("Database"), CBDatabase);
    form->addRow(QStringLiteral("Connect as"), CBConnectMode);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(form);
    layout->addWidget(buttons);
    SetPasswordOnly(true);
}

void TFrmConnPassword::SetPasswordOnly(bool passwordOnly)
{
    m_passwordOnly = passwordOnly;
    for (QWidget *field : {static_cast<QWidget *>(EUsername), static_cast<QWidget *>(CBDatabase), static_cast<QWidget *>(CBConnectMode)})
        field->setEnabled(!passwordOnly);
}

int ShowFrmConnPasswordDialog(const QString &userName, QString &password, const QString &database, bool passwordOnly,
                              int connectMode)
{
    TFrmConnPassword dialog;
    dialog.EUsername->setText(userName);
    dialog.EPassword->setText(password);
    dialog.CBDatabase->setEditText(database);
    dialog.CBConnectMode->setCurrentIndex(connectMode < 0 ? 0 : connectMode);
    dialog.SetPasswordOnly(passwordOnly);
    dialog.EPassword->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return mrCancel;
    password = dialog.EPassword->text();
    return mrOk;
}
