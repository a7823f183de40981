#pragma once

#include <QByteArray>
#include <QStringList>

class QObject;
class QsciScintilla;
class SyntaxEditor;

// Editor positions as every helper and status bar shows them: 1-based lines and columns; the
// editor's own are 0-based.
int GetCaretY(const QsciScintilla &editor);
int GetCaretX(const QsciScintilla &editor);
void SetCaretY(QsciScintilla &editor, int line);   // 1-based; the column is kept where possible
void SetCaretX(QsciScintilla &editor, int column); // 1-based, on the current line
void GotoEnd(QsciScintilla &editor);
// Puts the caret at the character offset and scrolls its line to the middle of the editor.
void PlaceCaretCentered(SyntaxEditor &editor, int offset);

// Shows the editor's text in the system's fixed-pitch font at its current size, so that text laid
// out in columns (query results, plan tables, reports) lines up whatever the preferences choose.
void UseFixedPitchFont(QsciScintilla &editor);

// The editor's line break: "\r\n", "\r" or "\n" by its end-of-line mode.
QString EditorLineBreak(const QsciScintilla &editor);

// The status-bar text of the editor (see EditorTexts).
QString GetUsefulTextInfo(const QsciScintilla &editor);

// True when the 0-based line exists and holds code.
bool IsCodeLine(int line, const QsciScintilla &editor);

// The editor that owns a margin (gutter) click's sender: the sender itself or its nearest editor
// ancestor; nullptr when there is none.
QsciScintilla *GetSyntaxMemoFromGutterObject(QObject *Sender);

// Lines that are already text become the editor's lines; an empty list clears the editor.
void SetTextToSyntMemoWithUTF8Chech(QsciScintilla &SyntMemo, const QStringList &AStrList);
// A file's bytes as read, decoded by their content: by byte-order mark, else as UTF-8 when they are
// valid UTF-8, else in the legacy code page; no bytes clear the editor. Throws Error for an unknown
// code page setting, leaving the editor as it was.
void SetTextToSyntMemoWithUTF8Chech(QsciScintilla &SyntMemo, const QByteArray &fileBytes);
