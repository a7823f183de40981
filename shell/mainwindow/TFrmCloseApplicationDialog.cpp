#include "shell/mainwindow/TFrmCloseApplicationDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCloseApplicationDialog::TFrmCloseApplicationDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCloseApplicationDialog"));
    setWindowTitle(QStringLiteral("Close Application Dialog"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto *page = new QVBoxLayout(this);
    auto *question = new QLabel(QStringLiteral("The application is closing. Keep the open windows for the next start "
                                               "(save the session), save the scripts of the windows, or close "
                                               "without saving?"),
                                this);
    question->setObjectName(QStringLiteral("LabelQuestion"));
    question->setWordWrap(true);
    page->addWidget(question);
    auto *layout = new QHBoxLayout;
    page->addLayout(layout);
    // Tab order follows creation: "Close with save session" first.
    btnCloseWithSaveSession
        = addButton(QStringLiteral("btnCloseWithSaveSession"), QStringLiteral("Close with save session"),
                    CloseWithSaveSession);
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("Save scripts"), SaveScripts);
    btnSave->setToolTip(QStringLiteral("Save every script"));
    btnCloseImmediately
        = addButton(QStringLiteral("btnCloseImmediately"), QStringLiteral("Close immediately"), CloseImmediately);
    btnCancel = addButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), Cancel);
    for (QPushButton *button : {btnCloseWithSaveSession, btnSave, btnCloseImmediately, btnCancel})
        layout->addWidget(button);
    btnCloseWithSaveSession->setDefault(true);
    btnCloseWithSaveSession->setFocus();
}

QPushButton *TFrmCloseApplicationDialog::addButton(const QString &name, const QString &caption, int result)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}
