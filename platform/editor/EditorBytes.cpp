#include "platform/editor/EditorBytes.h"

#include "platform/editor/Scintilla.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Scintilla keeps a UTF-16 index of line starts once asked to; conversions then cost a line at most.
void ensureUtf16Index(const QsciScintilla &editor)
{
    if (!(editor.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF16))
        editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
}

long documentLength(const QsciScintilla &editor)
{
    return editor.SendScintilla(Sci::SCI_GETLENGTH);
}

} // namespace

QByteArray editorBytes(const QsciScintilla &editor, const QString &text)
{
    return editor.isUtf8() ? text.toUtf8() : text.toLatin1();
}

long lineStartPosition(QsciScintilla &editor, long position)
{
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    return editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
}

void replaceRange(QsciScintilla &editor, long start, long end, const QString &text)
{
    const QByteArray bytes = editorBytes(editor, text);
    editor.SendScintilla(Sci::SCI_SETTARGETSTART, start);
    editor.SendScintilla(Sci::SCI_SETTARGETEND, end);
    editor.SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}

int charOffsetFromPosition(const QsciScintilla &editor, long position)
{
    position = std::clamp(position, 0L, documentLength(editor));
    if (!editor.isUtf8())
        return int(position);
    ensureUtf16Index(editor);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineOffset = editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, long(Sci::SC_LINECHARACTERINDEX_UTF16));
    return int(lineOffset + editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, lineStart, position));
}

long positionFromCharOffset(const QsciScintilla &editor, int offset)
{
    if (!editor.isUtf8())
        return std::clamp(long(offset), 0L, documentLength(editor));
    if (offset <= 0)
        return 0;
    ensureUtf16Index(editor);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, offset, long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long lineOffset = editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long position = editor.SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - lineOffset);
    // Scintilla answers 0 for a position past the end.
    return position == 0 && offset - lineOffset > 0 ? documentLength(editor) : position;
}

int charCount(const QsciScintilla &editor, long from, long to)
{
    if (!editor.isUtf8())
        return int(to - from);
    return int(editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, from, to));
}

LineColumn lineColumnFromCharOffset(const QsciScintilla &editor, int offset)
{
    const long position = positionFromCharOffset(editor, offset);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    return {int(line) + 1, charCount(editor, lineStart, position) + 1};
}

int charOffsetFromLineColumn(const QsciScintilla &editor, LineColumn position)
{
    const long line = std::clamp(long(position.line - 1), 0L, std::max(0L, long(editor.lines() - 1)));
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const int lineStartOffset = charOffsetFromPosition(editor, lineStart);
    const int length = charCount(editor, lineStart, lineEnd);
    return lineStartOffset + std::clamp(position.column - 1, 0, length);
}
