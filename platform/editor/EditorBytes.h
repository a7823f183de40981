#pragma once

#include <QByteArray>
#include <QString>

class QsciScintilla;

// Scintilla counts positions in bytes of the editor's encoding; these convert at that boundary.
QByteArray editorBytes(const QsciScintilla &editor, const QString &text);
long lineStartPosition(QsciScintilla &editor, long position);
// Replaces the bytes from `start` to `end` by `text`; the caret moves with the text after it.
void replaceRange(QsciScintilla &editor, long start, long end, const QString &text);
