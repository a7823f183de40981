/*
 * Runs a modal dialog around a syntax editor and hands its text back through the reference. The
 * dialog lives on the stack and owns the editor, the buttons and the layout, so they go with it
 * when the call returns.
 */
#include "cmdwindow/CmdTextEditDialog.h"

#include "platform/editor/SyntaxEditor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

bool CmdTextEditDialog::edit(QWidget *parent, QString &text)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FrmSQLTextEditor"));
    dialog.setWindowTitle(QStringLiteral("SQL buffer"));
    dialog.resize(640, 400);
    auto *layout = new QVBoxLayout(&dialog);
    auto *editor = new SyntaxEditor(&dialog);
    editor->setText(text);
    layout->addWidget(editor, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancelling and confirming an unchanged text count alike: the caller's text stays as it was.
    if (dialog.exec() != QDialog::Accepted || editor->text() == text)
        return false;
    text = editor->text();
    return true;
}
