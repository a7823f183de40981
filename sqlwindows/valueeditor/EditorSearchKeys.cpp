#include "sqlwindows/valueeditor/EditorSearchKeys.h"

#include "core/services/CodeAssistServices.h"
#include "platform/editor/Scintilla.h"

#include <QShortcut>

EditorSearchKeys::EditorSearchKeys(QWidget &owner, std::function<QsciScintilla *()> currentEditor)
    : QObject(&owner)
    , m_owner(owner)
    , m_currentEditor(std::move(currentEditor))
{
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_R)})
        connect(new QShortcut(key, &owner), &QShortcut::activated, this, [this] {
            if (QsciScintilla *editor = m_currentEditor())
                CodeAssist::get().ReCreateSearchWindow(&m_owner, editor);
        });
    connect(new QShortcut(QKeySequence(Qt::Key_F3), &owner), &QShortcut::activated, this, [this] {
        if (QsciScintilla *editor = m_currentEditor())
            CodeAssist::get().FindNextF3(&m_owner, editor);
    });
}
