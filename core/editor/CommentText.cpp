/*
 * Adds and removes block and line comments in an editor. The upper functions work on plain
 * strings; the lower ones read the selection or caret line, call them and write the result back.
 * Scintilla counts positions in bytes while the strings count characters, so offsets are converted
 * on each crossing between the two. Line comments depend on the editor's language, and an editor
 * without a line marker is left unchanged.
 */
#include "core/editor/CommentText.h"

#include "platform/editor/SyntaxEditor.h"

namespace {

const QString kOpen = QStringLiteral("/*");
const QString kClose = QStringLiteral("*/");
// The defused marks are as long as the real ones, so swapping them does not move the text around
// them.
const QString kOpenDefused = QStringLiteral("\\*");
const QString kCloseDefused = QStringLiteral("*\\");

} // namespace

std::optional<QString> WrapInBlockComment(const QString &selection)
{
    const QString trimmed = selection.trimmed();
    if (trimmed.isEmpty() || (trimmed.startsWith(kOpen) && trimmed.endsWith(kClose)))
        return std::nullopt;
    QString inner = selection;
    inner.replace(kOpen, kOpenDefused).replace(kClose, kCloseDefused);
    return kOpen + inner + kClose;
}

QString UnwrapBlockComment(const QString &selection)
{
    QString text = selection;
    text.remove(kOpen).remove(kClose);
    const qsizetype first = text.indexOf(kOpenDefused);
    if (first >= 0)
        text.replace(first, kOpenDefused.size(), kOpen);
    const qsizetype last = text.lastIndexOf(kCloseDefused);
    if (last >= 0)
        text.replace(last, kCloseDefused.size(), kClose);
    return text;
}

std::optional<CommentSpan> BlockCommentAround(const QString &text, int caret)
{
    // The open mark must start before the caret, so a caret at 0 has no comment around it.
    const qsizetype open = caret > 0 ? text.lastIndexOf(kOpen, caret - 1) : -1;
    if (open < 0)
        return std::nullopt;
    const qsizetype close = text.indexOf(kClose, open + kOpen.size());
    if (close < 0 || close + kClose.size() < caret)
        return std::nullopt;
    return CommentSpan{int(open), int(close + kClose.size())};
}

QString CommentLine(const QString &line, const QString &marker, bool commentBlank)
{
    if (!commentBlank && line.trimmed().isEmpty())
        return line;
    return marker + line;
}

QString UncommentLine(const QString &line, const QString &marker)
{
    QString result = line;
    // Just the first marker goes, wherever it stands: "  --a" keeps its indent and "----a" becomes
    // "--a".
    const qsizetype at = result.indexOf(marker);
    if (at >= 0)
        result.remove(at, marker.size());
    return result;
}

void AddMultiLinesCommentCustom(QsciScintilla &editor)
{
    if (const std::optional<QString> wrapped = WrapInBlockComment(editor.selectedText()))
        editor.replaceSelectedText(*wrapped);
}

void DelMultiLinesCommentCustom(QsciScintilla &editor)
{
    int caretAfter = -1;
    if (!editor.hasSelectedText()) {
        const QString text = editor.text();
        const int caret = charOffsetFromPosition(editor, editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
        const std::optional<CommentSpan> span = BlockCommentAround(text, caret);
        if (!span)
            return;
        editor.SendScintilla(QsciScintilla::SCI_SETSEL, positionFromCharOffset(editor, span->start),
                             positionFromCharOffset(editor, span->end));
        // One character before the end of the uncommented text.
        caretAfter = span->end - kClose.size() - kOpen.size() - 1;
    }
    const QString selection = editor.selectedText();
    if (selection.trimmed().isEmpty())
        return;
    editor.replaceSelectedText(UnwrapBlockComment(selection));
    if (caretAfter >= 0)
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, positionFromCharOffset(editor, caretAfter));
}

QString LineCommentMarker(const QsciScintilla &editor)
{
    const auto *syntaxEditor = qobject_cast<const SyntaxEditor *>(&editor);
    if (!syntaxEditor)
        return {};
    switch (syntaxEditor->syntaxLanguage()) {
    case SyntaxLanguage::Plsql:
        return QStringLiteral("--");
    case SyntaxLanguage::Java:
        return QStringLiteral("//");
    case SyntaxLanguage::None:
    case SyntaxLanguage::Xml:
    case SyntaxLanguage::Html:
        break;
    }
    // An empty marker tells callers that the language has no line comments here.
    return {};
}

void SyntaxMemoLineComments(QsciScintilla &editor, bool commentLines, bool commentEmptyLines)
{
    const QString marker = LineCommentMarker(editor);
    if (marker.isEmpty())
        return;
    int firstLine = 0;
    int lastLine = 0;
    int caretLine = 0;
    int caretIndex = 0;
    editor.getCursorPosition(&caretLine, &caretIndex);
    if (editor.hasSelectedText()) {
        int indexFrom = 0;
        int indexTo = 0;
        editor.getSelection(&firstLine, &indexFrom, &lastLine, &indexTo);
        // A selection ending at the start of a line does not take that line.
        if (indexTo == 0 && lastLine > firstLine)
            --lastLine;
    } else {
        firstLine = lastLine = caretLine;
    }
    const int caretOffset = charOffsetFromPosition(editor, editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    int caretShift = 0;
    // Groups the line edits, so that one undo takes them all back.
    editor.beginUndoAction();
    // Bottom-up order matters for the caret: when its line is reached, the lines above are
    // unchanged, so that line's start can still be compared with the caret offset taken before the
    // loop.
    for (int line = lastLine; line >= firstLine; --line) {
        const long start = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
        const long end = editor.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
        // The editor returns the line with its line break; cutting it at the line end keeps the
        // break out of the replacement.
        const QString before = editor.text(line).left(charCount(editor, start, end));
        const QString after = commentLines ? CommentLine(before, marker, commentEmptyLines) : UncommentLine(before, marker);
        if (after == before)
            continue;
        replaceRange(editor, start, end, after);
        const bool beforeCaret = line < caretLine
                                 || (line == caretLine
                                     && (commentLines || before.indexOf(marker) < caretOffset - charOffsetFromPosition(editor, start)));
        if (beforeCaret)
            caretShift += int(after.size() - before.size());
    }
    editor.endUndoAction();
    // With the caret between the dashes of "--a" on the first line, 1 - 2 gives -1, hence the
    // lower limit of 0.
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, positionFromCharOffset(editor, std::max(0, caretOffset + caretShift)));
}

void AddSingleLinesCommentCustom(QsciScintilla &editor, bool commentBlankLines)
{
    SyntaxMemoLineComments(editor, true, commentBlankLines);
}

void DelSingleLinesCommentCustom(QsciScintilla &editor)
{
    SyntaxMemoLineComments(editor, false, false);
}

void ToggleSingleLinesComment(QsciScintilla &editor, bool commentBlankLines)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    const QString selected = editor.hasSelectedText() ? editor.selectedText() : editor.text(line);
    const QString marker = LineCommentMarker(editor);
    // The start of the selection, or of the caret line, decides for all the lines. Without a
    // marker the call goes to the adding branch, which then returns without a change.
    if (!marker.isEmpty() && selected.trimmed().startsWith(marker))
        DelSingleLinesCommentCustom(editor);
    else
        AddSingleLinesCommentCustom(editor, commentBlankLines);
}
