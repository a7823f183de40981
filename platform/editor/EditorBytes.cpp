/*
 * Translates between Scintilla's byte positions and QString's character counts. In a UTF-8 editor
 * an offset is found in two steps: Scintilla's line index gives the offset of the line start, and
 * the units within the line are added or walked. In other editors a byte is a character, so the
 * numbers are merely clamped or subtracted. The line and column functions are built on the offset
 * functions and share their clamping.
 */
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

// Scintilla counts UTF-16 units a character at a time: tens of milliseconds a conversion on a line of
// megabytes (a long statement pasted on one line). Beyond this distance ASCII bytes are counted here,
// in the editor's own buffer, and only runs of other bytes are left to Scintilla. Such a run is
// whole characters: no byte of a multi-byte character is ASCII.
constexpr long kDirectCountBytes = 4096;

const char *rangeBytes(const QsciScintilla &editor, long from, long to)
{
    // The pointer leads into Scintilla's own buffer, without a copy, so it must not be kept across
    // a change of the text.
    return reinterpret_cast<const char *>(editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from));
}

bool isAscii(char byte)
{
    return static_cast<unsigned char>(byte) < 0x80;
}

long asciiRunEnd(const char *bytes, long at, long length, bool ascii)
{
    // Stops at the first byte of the other kind, or at the length when the run reaches the end.
    while (at < length && isAscii(bytes[at]) == ascii)
        ++at;
    return at;
}

// UTF-16 units of the characters between two positions.
long codeUnits(const QsciScintilla &editor, long from, long to)
{
    if (to - from < kDirectCountBytes)
        return editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, from, to);
    const char *bytes = rangeBytes(editor, from, to);
    const long length = to - from;
    long units = 0;
    // Each round takes one ASCII run and the run of other bytes after it. For 5000 ASCII bytes
    // followed by a two-byte "é", the first run adds 5000 and Scintilla adds 1, which makes 5001
    // units for 5002 bytes.
    for (long at = 0; at < length;) {
        const long asciiEnd = asciiRunEnd(bytes, at, length, true);
        units += asciiEnd - at;
        at = asciiRunEnd(bytes, asciiEnd, length, false);
        if (at > asciiEnd)
            units += editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, from + asciiEnd, from + at);
    }
    return units;
}

// The position `units` UTF-16 units after `from`, which is at most `limit`.
long positionAfterUnits(const QsciScintilla &editor, long from, long units, long limit)
{
    // The distance in bytes is not known yet, so the number of units decides; it is never more
    // than the number of bytes in UTF-8.
    if (units < kDirectCountBytes)
        return editor.SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, from, units);
    const char *bytes = rangeBytes(editor, from, limit);
    const long length = limit - from;
    for (long at = 0; at < length;) {
        const long asciiEnd = asciiRunEnd(bytes, at, length, true);
        // The target lies in this ASCII run, where a unit is a byte, so it can be added directly.
        if (asciiEnd - at >= units)
            return from + at + units;
        units -= asciiEnd - at;
        at = asciiRunEnd(bytes, asciiEnd, length, false);
        const long runUnits = editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, from + asciiEnd, from + at);
        // The target lies in this run of multi-byte characters, and Scintilla walks the units that
        // are left. For 5000 units over 4999 ASCII bytes and a two-byte "é", one unit is left and
        // the answer is 5001 bytes after the start.
        if (runUnits >= units)
            return editor.SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, from + asciiEnd, units);
        units -= runUnits;
    }
    // The range holds fewer units than asked for, so the answer stops at its end.
    return limit;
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
    // The target range is separate from the selection, so the selection need not be set to the
    // replaced text. The size is passed explicitly, in bytes of the editor's encoding.
    editor.SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}

int charOffsetFromPosition(const QsciScintilla &editor, long position)
{
    position = std::clamp(position, 0L, documentLength(editor));
    if (!editor.isUtf8())
        return int(position);
    // The index must exist before the line's offset is asked for below.
    ensureUtf16Index(editor);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineOffset = editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, long(Sci::SC_LINECHARACTERINDEX_UTF16));
    // If a line starts at offset 120 and the position follows "é" and five ASCII letters, 7 bytes
    // count as 6 units and the result is 126.
    return int(lineOffset + codeUnits(editor, lineStart, position));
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
    const long nextLineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
    // A negative answer means there is no such line; the walk is then limited by the end of the
    // document.
    const long limit = nextLineStart < 0 ? documentLength(editor) : nextLineStart;
    const long position = positionAfterUnits(editor, lineStart, offset - lineOffset, limit);
    // Scintilla answers 0 for a position past the end.
    return position == 0 && offset - lineOffset > 0 ? documentLength(editor) : position;
}

int charCount(const QsciScintilla &editor, long from, long to)
{
    if (!editor.isUtf8())
        return int(to - from);
    return int(codeUnits(editor, from, to));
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
    // Line numbers below 1 mean the first line, and those past the end the last one.
    const long line = std::clamp(long(position.line - 1), 0L, std::max(0L, long(editor.lines() - 1)));
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // The line end lies before the line-break characters, so a column too large stops there: on a
    // line "abc", column 9 gives the line's start offset plus 3.
    const long lineEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const int lineStartOffset = charOffsetFromPosition(editor, lineStart);
    const int length = charCount(editor, lineStart, lineEnd);
    return lineStartOffset + std::clamp(position.column - 1, 0, length);
}
