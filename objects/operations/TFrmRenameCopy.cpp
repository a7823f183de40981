/*
 * Builds a small modal-style dialog around one name field and checks the name before closing. The
 * constructor fills the field from AValue, sets the check box to suit that value, and routes OK
 * through bOKClick rather than straight to accept. bOKClick keeps the dialog open on a bad name;
 * on a good one it leaves the finished name in ResultName for the caller.
 */
#include "objects/operations/TFrmRenameCopy.h"

#include "core/controls/NameEdit.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "shell/datamodules/SessionRoutines.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRenameCopy::TFrmRenameCopy(const QString &AFormCaption, const QString &ALabelCaption, const QString &AValue,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRenameCopy"));
    setWindowTitle(AFormCaption);
    LabelCaption = new QLabel(ALabelCaption, this);
    LabelCaption->setObjectName(QStringLiteral("LabelCaption"));
    EName = new QLineEdit(DeleteKavichki(AValue), this);
    EName->setObjectName(QStringLiteral("EName"));
    EName->setMaxLength(GetIdentifierLimit());
    CBCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    CBCaseSensitive->setObjectName(QStringLiteral("CBCaseSensitive"));
    // A non-empty AValue that fails CheckNameForEngValid starts with the box checked; an empty
    // value starts unchecked.
    CBCaseSensitive->setChecked(!AValue.isEmpty() && !CheckNameForEngValid(AValue));
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(bOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(bCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelCaption);
    layout->addWidget(EName);
    layout->addWidget(CBCaseSensitive);
    layout->addWidget(buttons);
    setMinimumWidth(320);

    UpperCaseTypingUnlessChecked(*EName, *CBCaseSensitive);
    // The button box's own accepted signal is not connected, so this is the path by which OK can
    // close the dialog.
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRenameCopy::bOKClick()
{
    if (EName->text().isEmpty()) {
        EName->setFocus();
        ShowErrorMsg(QStringLiteral("String is empty"));
        return;
    }
    // An empty result means the typed text was refused, since empty input has already returned
    // above.
    const QString name = TypedObjectName(EName->text(), CBCaseSensitive->isChecked());
    if (name.isEmpty()) {
        EName->setFocus();
        ShowErrorMsg(QStringLiteral("A name cannot hold a double quote."));
        return;
    }
    // Stored before accept(), so that it is ready when the caller sees the dialog end; Cancel
    // leaves it unset.
    ResultName = name;
    accept();
}
