#pragma once

#include <QString>

class QsciScintilla;

// Editor positions as every helper and status bar shows them: 1-based lines and columns; the
// editor's own are 0-based.
int GetCaretY(const QsciScintilla &editor);
int GetCaretX(const QsciScintilla &editor);
void SetCaretY(QsciScintilla &editor, int line);   // 1-based; the column is kept where possible
void SetCaretX(QsciScintilla &editor, int column); // 1-based, on the current line
void GotoEnd(QsciScintilla &editor);

// The status-bar text of the editor (see EditorTexts).
QString GetUsefulTextInfo(const QsciScintilla &editor);

// True when the 0-based line exists and holds code.
bool IsCodeLine(int line, const QsciScintilla &editor);
