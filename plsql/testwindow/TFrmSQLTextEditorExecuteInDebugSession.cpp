#include "plsql/testwindow/TFrmSQLTextEditorExecuteInDebugSession.h"

#include "core/images/ProgramImages.h"
#include "platform/editor/SyntaxEditor.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *historyButton(const char *name, int image, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(ProgramImages::objectImage(image));
    button->setToolTip(hint);
    button->setEnabled(false);
    return button;
}

} // namespace

TFrmSQLTextEditorExecuteInDebugSession::TFrmSQLTextEditorExecuteInDebugSession(QWidget *parent)
    : TFrmSQLTextEditor(parent)
    , tbPrevieousSQL(historyButton("tbPrevieousSQL", 90, QStringLiteral("Previous SQL")))
    , tbNextSQL(historyButton("tbNextSQL", 91, QStringLiteral("Next SQL")))
{
    setObjectName(QStringLiteral("FrmSQLTextEditorExecuteInDebugSession"));
    setWindowTitle(QStringLiteral("Enter SQL to execute in debug session"));
    // The history's buttons stand on the editor's right edge.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->removeWidget(SynMemo1);
    auto *bar = new QVBoxLayout;
    bar->setObjectName(QStringLiteral("tbarPrevNextSQL"));
    bar->addWidget(tbPrevieousSQL);
    bar->addWidget(tbNextSQL);
    bar->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(SynMemo1, 1);
    row->addLayout(bar);
    layout->insertLayout(0, row, 1);
    connect(tbPrevieousSQL, &QToolButton::clicked, this, &TFrmSQLTextEditorExecuteInDebugSession::tbPrevieousSQLClick);
    connect(tbNextSQL, &QToolButton::clicked, this, &TFrmSQLTextEditorExecuteInDebugSession::tbNextSQLClick);
}

TFrmSQLTextEditorExecuteInDebugSession &TFrmSQLTextEditorExecuteInDebugSession::instance(QWidget &mainWindow)
{
    // Owned by the main window, whose editors' highlighting it shares.
    static QPointer<TFrmSQLTextEditorExecuteInDebugSession> dialog;
    if (!dialog || dialog->parentWidget() != &mainWindow)
        dialog = new TFrmSQLTextEditorExecuteInDebugSession(&mainWindow);
    return *dialog;
}

bool TFrmSQLTextEditorExecuteInDebugSession::ask(QString &text)
{
    if (exec() != Accepted)
        return false;
    text = SynMemo1->text();
    return true;
}

void TFrmSQLTextEditorExecuteInDebugSession::done(int result)
{
    if (result == Accepted && !SynMemo1->text().trimmed().isEmpty()) {
        FQuerysHistory.addRunText(SynMemo1->text());
        updateButtons();
    }
    TFrmSQLTextEditor::done(result);
}

void TFrmSQLTextEditorExecuteInDebugSession::tbPrevieousSQLClick()
{
    showEntry(FQuerysHistory.previous(SynMemo1->text()));
}

void TFrmSQLTextEditorExecuteInDebugSession::tbNextSQLClick()
{
    showEntry(FQuerysHistory.next());
}

void TFrmSQLTextEditorExecuteInDebugSession::showEntry(const QString &text)
{
    SynMemo1->setText(text);
    updateButtons();
}

void TFrmSQLTextEditorExecuteInDebugSession::updateButtons()
{
    tbPrevieousSQL->setEnabled(FQuerysHistory.canPrevious());
    tbNextSQL->setEnabled(FQuerysHistory.canNext());
}
