/*
 * Asks for the owner and name under which a table is to be copied. The constructor fills the
 * fields from the source table, and OK leads to btnOKClick, which checks the input and closes the
 * dialog only when all of it passes. The caller reads ResultName and owner() after the dialog was
 * accepted; ResultName stays empty until then.
 */
#include "editors/dialogs/TFrmNewTableName.h"

#include "core/controls/NameEdit.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "shell/datamodules/SessionRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmNewTableName::TFrmNewTableName(const QStringList &owners, const QString &owner, const QString &name,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNewTableName"));
    setWindowTitle(QStringLiteral("New Table Name"));
    CBOwner = new QComboBox(this);
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    CBOwner->addItems(owners);
    // The line edit exists only once the combo box is editable, so setEditable has to come before
    // this.
    CBOwner->lineEdit()->setMaxLength(GetIdentifierLimit());
    const int ownerIndex = CBOwner->findText(owner);
    if (ownerIndex >= 0)
        CBOwner->setCurrentIndex(ownerIndex);
    else
        CBOwner->setEditText(owner);
    ENewTableName = new QLineEdit(DeleteKavichki(name), this);
    ENewTableName->setObjectName(QStringLiteral("ENewTableName"));
    ENewTableName->setMaxLength(GetIdentifierLimit());
    CBCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    CBCaseSensitive->setObjectName(QStringLiteral("CBCaseSensitive"));
    // The test takes the name as passed in, while the edit shows it unquoted. A name that fails
    // the plain-name check starts with the box checked, so its spelling is kept.
    CBCaseSensitive->setChecked(!CheckNameForEngValid(name));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Owner"), CBOwner);
    fields->addRow(QStringLiteral("New name"), ENewTableName);
    fields->addRow(QString(), CBCaseSensitive);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    UpperCaseTypingUnlessChecked(*ENewTableName, *CBCaseSensitive);
    // OK is wired to the check and not to accept(), and the button box's accepted signal stays
    // unconnected. Otherwise the dialog would close on input that btnOKClick turns down.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmNewTableName::owner() const
{
    return CBOwner->currentText().trimmed();
}

void TFrmNewTableName::btnOKClick()
{
    // Each failed check moves the focus to the field at fault before showing its message, then
    // returns with the dialog still open.
    if (owner().isEmpty()) {
        CBOwner->setFocus();
        ShowErrorMsg(QStringLiteral("Owner is empty"));
        return;
    }
    if (ENewTableName->text().trimmed().isEmpty()) {
        ENewTableName->setFocus();
        ShowErrorMsg(QStringLiteral("New table name is empty"));
        return;
    }
    // Emptiness was ruled out above, so an empty result here means that the typed text was refused
    // as an identifier.
    const QString name = TypedObjectName(ENewTableName->text(), CBCaseSensitive->isChecked());
    if (name.isEmpty()) {
        ENewTableName->setFocus();
        ShowErrorMsg(QStringLiteral("A name cannot hold a double quote."));
        return;
    }
    // Set before accept(), so that the name is in place when exec() returns to the caller.
    ResultName = name;
    accept();
}

void TFrmNewTableName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The owner box was created first and so leads the focus chain; the name is what the user
    // normally came to type.
    ENewTableName->setFocus();
}
