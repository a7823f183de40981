#pragma once

#include <QString>
#include <optional>

class QsciScintilla;

// The text rules of commenting and uncommenting a selection.

// The selection inside one /* */ comment, comment marks inside it defused ("/*" as "\*", "*/" as
// "*\"); nullopt when it is blank or already one comment.
std::optional<QString> WrapInBlockComment(const QString &selection);
// The reverse: every "/*" and "*/" removed, the first "\*" and the last "*\" restored.
QString UnwrapBlockComment(const QString &selection);

// The comment around the caret: from a "/*" before it to the end of the first "*/" after that
// "/*", when that "*/" lies at or after the caret; character offsets [start, end).
struct CommentSpan
{
    int start = 0;
    int end = 0;
};
std::optional<CommentSpan> BlockCommentAround(const QString &text, int caret);

// One line with the marker put in front (a blank line only with commentBlank), or with the first
// occurrence of the marker removed wherever it stands.
QString CommentLine(const QString &line, const QString &marker, bool commentBlank);
QString UncommentLine(const QString &line, const QString &marker);

// The editor routines behind "Comment" and "UnComment".
void AddMultiLinesCommentCustom(QsciScintilla &editor);
void DelMultiLinesCommentCustom(QsciScintilla &editor);
// The line-comment marker of the editor's highlighting ("--" for PL/SQL); empty when it has none.
QString LineCommentMarker(const QsciScintilla &editor);
// Comments or uncomments the selected lines (the caret's line without a selection) as one undo
// step; the caret stays and the selection goes.
void SyntaxMemoLineComments(QsciScintilla &editor, bool commentLines, bool commentEmptyLines);
void AddSingleLinesCommentCustom(QsciScintilla &editor, bool commentBlankLines);
void DelSingleLinesCommentCustom(QsciScintilla &editor);
// Ctrl + keypad minus: uncomments the selected lines (the caret's line without a selection) when
// the selection (the line), left-trimmed, begins with the line-comment marker, else comments them.
void ToggleSingleLinesComment(QsciScintilla &editor, bool commentBlankLines);
