/*
 * Runs a modal plain-text editor and reports whether the text was changed. QPlainTextEdit works
 * with line feeds alone, so setText remembers whether the text came with CR LF and text() restores
 * them. The comparison in done uses the box's own form of the text on both sides, and
 * ShowTextEditor copies the result back to its caller.
 */
#include "codeassist/editors/TFrmTextEditor.h"

#include "codeassist/editors/EditorFileButtons.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TFrmTextEditor::TFrmTextEditor(QWidget *parent)
    : QDialog(parent)
    , Memo1(new QPlainTextEdit(this))
    , files(nullptr)
    , bOK(new QPushButton(QStringLiteral("OK"), this))
    , bCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FrmTextEditor"));
    setWindowTitle(QStringLiteral("Text Editor"));
    setMinimumSize(200, 120);
    resize(584, 281);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bOK->setDefault(false);
    bOK->setAutoDefault(false);
    bCancel->setAutoDefault(false);

    auto *toolbar = new QToolBar(this);
    files = new EditorFileButtons(*toolbar, [this] { return Memo1->toPlainText(); },
                                  [this](const QString &text) { Memo1->setPlainText(text); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(toolbar);
    bottom->addStretch();
    bottom->addWidget(bOK);
    bottom->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bottom);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTextEditor::setText(const QString &text, bool readOnly)
{
    // Must be read from the argument, since the box no longer shows the difference. A file opened
    // later through the buttons does not change this flag.
    m_crLf = text.contains(QStringLiteral("\r\n"));
    Memo1->setPlainText(text);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setReadOnly(readOnly);
    // Taken back from the box, not from the argument: "a\r\nb" is held as "a\nb", and comparing
    // with the original would report a change nobody made.
    MemoryMemo = Memo1->toPlainText();
}

QString TFrmTextEditor::text() const
{
    // The box keeps line feeds only; a text that came with CR LF goes back with them.
    const QString shown = Memo1->toPlainText();
    // Every line feed is converted, so a mixed text "a\r\nb\nc" comes back as "a\r\nb\r\nc".
    return m_crLf ? QString(shown).replace(u'\n', QStringLiteral("\r\n")) : shown;
}

void TFrmTextEditor::done(int result)
{
    QDialog::done(result == Accepted && Memo1->toPlainText() != MemoryMemo ? Accepted : Rejected);
}

bool ShowTextEditor(QString &AText, int AWidth, bool AReadOnly)
{
    TFrmTextEditor form(FrmMain);
    // A width of 50 becomes 200, the minimum set in the constructor; the height stays as it was.
    form.resize(std::max(AWidth, form.minimumWidth()), form.height());
    form.setText(AText, AReadOnly);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Read-only stops typing, but the Open button can still replace the box's text. AText is then
    // left alone although the function returns true.
    if (!AReadOnly)
        AText = form.text();
    return true;
}
