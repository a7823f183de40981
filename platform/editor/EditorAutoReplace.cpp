/*
 * Listens for characters typed in the attached editors and, when one ends a value, passes the
 * line's text before it to the shared list and replaces the value in place.
 */
#include "platform/editor/EditorAutoReplace.h"

#include "platform/editor/EditorBytes.h"
#include "platform/editor/Scintilla.h"

EditorAutoReplace::EditorAutoReplace(QObject *parent)
    : QObject(parent)
{
}

void EditorAutoReplace::attach(QsciScintilla &editor)
{
    // Attaching an editor twice must not connect it twice, or each character would be handled
    // twice.
    detach(editor);
    QsciScintilla *target = &editor;
    connect(target, &QsciScintillaBase::SCN_CHARADDED, this, [this, target](int character) { charAdded(*target, character); });
}

void EditorAutoReplace::detach(QsciScintilla &editor)
{
    disconnect(&editor, &QsciScintillaBase::SCN_CHARADDED, this, nullptr);
}

void EditorAutoReplace::charAdded(QsciScintilla &editor, int character)
{
    if (!m_enabled || m_list.isEmpty() || !AutoReplaceList::isTrigger(QChar(character)))
        return;
    // The typed trigger is one byte (all triggers are ASCII) just before the caret.
    const long triggerPosition = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1;
    const long lineStart = lineStartPosition(editor, triggerPosition);
    const QString before = editor.text(int(lineStart), int(triggerPosition));
    const auto match = m_list.match(before);
    if (!match)
        return;
    // The match length counts UTF-16 units, while positions count bytes: "é" is one unit but two
    // bytes in UTF-8. The range stops before the trigger, which stays.
    const long valueStart = triggerPosition - long(editorBytes(editor, before.right(match->length)).size());
    replaceRange(editor, valueStart, triggerPosition, match->replacement);
}
