#include "sqlwindows/valueeditor/EditorSearchKeys.h"

#include "platform/editor/Scintilla.h"

#include <QInputDialog>
#include <QShortcut>

EditorSearchKeys::EditorSearchKeys(QWidget &owner, std::function<QsciScintilla *()> currentEditor)
    : QObject(&owner)
    , m_owner(owner)
    , m_currentEditor(std::move(currentEditor))
{
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_R)})
        connect(new QShortcut(key, &owner), &QShortcut::activated, this, &EditorSearchKeys::askAndFind);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), &owner), &QShortcut::activated, this, &EditorSearchKeys::findNext);
}

void EditorSearchKeys::askAndFind()
{
    QsciScintilla *editor = m_currentEditor();
    if (!editor)
        return;
    bool ok = false;
    const QString proposed = editor->hasSelectedText() ? editor->selectedText() : m_text;
    const QString text = QInputDialog::getText(&m_owner, QStringLiteral("Find"), QStringLiteral("Text to find:"),
                                               QLineEdit::Normal, proposed, &ok);
    if (ok && !text.isEmpty())
        find(text);
}

bool EditorSearchKeys::find(const QString &text)
{
    m_text = text;
    QsciScintilla *editor = m_currentEditor();
    return editor && editor->findFirst(text, false, false, false, true);
}

bool EditorSearchKeys::findNext()
{
    QsciScintilla *editor = m_currentEditor();
    return editor && !m_text.isEmpty() && editor->findNext();
}
