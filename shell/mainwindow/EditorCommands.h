#pragma once

#include <QString>

class QsciScintilla;

// The main window's own commands on the active editor.
namespace EditorCommands {

// Lower case, then upper case for every letter that starts the text or follows a blank, tab, line
// break or underscore.
QString CamelCase(const QString &text);

// A logging snippet with its "<cursor>" markers removed; caretOffset is where the first marker stood
// (in characters from the snippet's start), or the snippet's length when there was none.
struct LoggingSnippet
{
    QString text;
    int caretOffset = 0;
};
LoggingSnippet PrepareLoggingSnippet(const QString &snippet);

void ApplyCamelCase(QsciScintilla &editor);
void Uppercase(QsciScintilla &editor);
void Lowercase(QsciScintilla &editor);
void Indent(QsciScintilla &editor);
void Unindent(QsciScintilla &editor);
// Marks the selection with the colour-mark indicator.
void ColorMark(QsciScintilla &editor);
// Inserts the snippet at the caret and puts the caret where its first marker stood.
void InsertLoggingSnippet(QsciScintilla &editor, const QString &snippet);
// Formats the selection, or the whole text when nothing is selected; a text the formatter rejects
// stays as it is.
void ApplyFormatter(QsciScintilla &editor, bool (*format)(const QString &in, QString &out));

inline constexpr int kColorMarkIndicator = 8;

} // namespace EditorCommands
