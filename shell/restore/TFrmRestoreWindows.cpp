/*
 * Builds the dialog that lists a backup's windows and asks whether to restore them. Restore may
 * first run the logon callback given to the constructor, and the dialog is accepted only if that
 * succeeds or is not needed. Closing asks for confirmation. The dialog restores no windows itself;
 * its result tells the caller what was chosen.
 */
#include "shell/restore/TFrmRestoreWindows.h"

#include "core/messages/Messages.h"
#include "shell/restore/SessionBackup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRestoreWindows::TFrmRestoreWindows(const SessionBackup &backup, const QString &connectionCaption,
                                       std::function<bool()> logOn, QWidget *parent)
    : TBaseForm(parent)
    , LDateTime(new QLabel(backup.dateSave, this))
    , LBWindows(new QListWidget(this))
    , CBRestoreConnection(new QCheckBox(QStringLiteral("Restore connection ") + connectionCaption, this))
    , btnRestore(new QPushButton(QStringLiteral("Restore"), this))
    , btnClose(new QPushButton(QStringLiteral("Close"), this))
    , m_connect(std::move(logOn))
{
    setObjectName(QStringLiteral("FrmRestoreWindows"));
    setWindowTitle(QStringLiteral("Restore Last Session"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tesmora was not terminated properly."), this));
    layout->addWidget(new QLabel(QStringLiteral("Date and time recovery file:"), this));
    layout->addWidget(LDateTime);
    layout->addWidget(LBWindows);
    for (const BackupWindow &window : backup.windows)
        LBWindows->addItem(window.caption);
    CBRestoreConnection->setObjectName(QStringLiteral("CBRestoreConnection"));
    // Checked even when hidden below, so the click handler has to test both states.
    CBRestoreConnection->setChecked(true);
    CBRestoreConnection->setVisible(!connectionCaption.isEmpty());
    layout->addWidget(CBRestoreConnection);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    btnRestore->setDefault(true);
    connect(btnRestore, &QPushButton::clicked, this, &TFrmRestoreWindows::btnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmRestoreWindows::reject);
    resize(420, 320);
}

void TFrmRestoreWindows::btnRestoreClick()
{
    // The order matters: the logon runs only when the box is offered and checked and a callback
    // exists. A failed logon returns without accepting, so the user can uncheck the box or try
    // again. isHidden() asks only about the box's own hiding, whether or not the dialog is on
    // screen.
    if (!CBRestoreConnection->isHidden() && CBRestoreConnection->isChecked() && m_connect && !m_connect())
        return;
    accept();
}

void TFrmRestoreWindows::reject()
{
    // Answering no leaves the dialog open. Restore goes through accept() and does not ask this.
    if (UserQ(QStringLiteral("Close Restore window?")))
        TBaseForm::reject();
}
