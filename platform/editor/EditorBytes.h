#pragma once

#include <QByteArray>
#include <QString>

class QsciScintilla;

// Scintilla counts positions in bytes of the editor's encoding (UTF-8 in the program's editors);
// the program counts characters as QString does (UTF-16 code units). Every conversion between the
// two goes through here.
QByteArray editorBytes(const QsciScintilla &editor, const QString &text);
long lineStartPosition(QsciScintilla &editor, long position);
// Replaces the bytes from `start` to `end` by `text`; the caret moves with the text after it.
void replaceRange(QsciScintilla &editor, long start, long end, const QString &text);

// Character offset (0-based, UTF-16) of a byte position, and back. Out-of-range values are clamped.
int charOffsetFromPosition(const QsciScintilla &editor, long position);
long positionFromCharOffset(const QsciScintilla &editor, int offset);
// Characters between two byte positions.
int charCount(const QsciScintilla &editor, long from, long to);

// 1-based line and character column of a character offset, and back.
struct LineColumn
{
    int line = 1;
    int column = 1;
};
LineColumn lineColumnFromCharOffset(const QsciScintilla &editor, int offset);
int charOffsetFromLineColumn(const QsciScintilla &editor, LineColumn position);
