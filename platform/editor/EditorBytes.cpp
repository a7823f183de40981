#include "platform/editor/EditorBytes.h"

#include "platform/editor/Scintilla.h"

QByteArray editorBytes(const QsciScintilla &editor, const QString &text)
{
    return editor.isUtf8() ? text.toUtf8() : text.toLatin1();
}

long lineStartPosition(QsciScintilla &editor, long position)
{
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    return editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}

void replaceRange(QsciScintilla &editor, long start, long end, const QString &text)
{
    const QByteArray bytes = editorBytes(editor, text);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}
