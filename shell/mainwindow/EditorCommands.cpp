#include "shell/mainwindow/EditorCommands.h"

#include "platform/editor/Scintilla.h"

namespace EditorCommands {

namespace {

const QString kCursorMarker = QStringLiteral("<cursor>");

bool startsWord(QChar previous)
{
    return previous == u' ' || previous == u'\t' || previous == u'\n' || previous == u'\r' || previous == u'_';
}

// The lines the selection touches, or the caret's line.
std::pair<int, int> selectedLines(const QsciScintilla &editor)
{
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    if (lineFrom < 0) {
        editor.getCursorPosition(&lineFrom, &indexFrom);
        return {lineFrom, lineFrom};
    }
    // A selection ending at a line's start does not take in that line.
    if (lineTo > lineFrom && indexTo == 0)
        --lineTo;
    return {lineFrom, lineTo};
}

// One undo step over the lines the selection touches.
void forEachSelectedLine(QsciScintilla &editor, void (QsciScintilla::*lineCommand)(int line))
{
    const auto [from, to] = selectedLines(editor);
    editor.beginUndoAction();
    for (int line = from; line <= to; ++line)
        (editor.*lineCommand)(line);
    editor.endUndoAction();
}

template<class Transform>
void transformSelection(QsciScintilla &editor, Transform transform)
{
    if (!editor.hasSelectedText())
        return;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    editor.replaceSelectedText(transform(editor.selectedText()));
    // Keep the changed text selected, as case commands do.
    const int end = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const int start = static_cast<int>(editor.positionFromLineIndex(lineFrom, indexFrom));
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
}

} // namespace

QString CamelCase(const QString &text)
{
    QString result = text.toLower();
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (i == 0 || startsWord(result.at(i - 1)))
            result[i] = result.at(i).toUpper();
    }
    return result;
}

LoggingSnippet PrepareLoggingSnippet(const QString &snippet)
{
    LoggingSnippet prepared{snippet, 0};
    const qsizetype marker = snippet.indexOf(kCursorMarker);
    prepared.text.remove(kCursorMarker);
    prepared.caretOffset = static_cast<int>(marker >= 0 ? marker : prepared.text.size());
    return prepared;
}

void ApplyCamelCase(QsciScintilla &editor)
{
    transformSelection(editor, CamelCase);
}

void Uppercase(QsciScintilla &editor)
{
    transformSelection(editor, [](const QString &text) { return text.toUpper(); });
}

void Lowercase(QsciScintilla &editor)
{
    transformSelection(editor, [](const QString &text) { return text.toLower(); });
}

void Indent(QsciScintilla &editor)
{
    forEachSelectedLine(editor, &QsciScintilla::indent);
}

void Unindent(QsciScintilla &editor)
{
    forEachSelectedLine(editor, &QsciScintilla::unindent);
}

void ColorMark(QsciScintilla &editor)
{
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    if (lineFrom < 0)
        return;
    editor.indicatorDefine(QsciScintilla::StraightBoxIndicator, kColorMarkIndicator);
    editor.fillIndicatorRange(lineFrom, indexFrom, lineTo, indexTo, kColorMarkIndicator);
}

void InsertLoggingSnippet(QsciScintilla &editor, const QString &snippet)
{
    const LoggingSnippet prepared = PrepareLoggingSnippet(snippet);
    const auto insertAt = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor.insert(prepared.text);
    // Scintilla positions count bytes of the document's UTF-8.
    const auto caretBytes = prepared.text.left(prepared.caretOffset).toUtf8().size();
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, insertAt + static_cast<unsigned long>(caretBytes));
}

void ApplyFormatter(QsciScintilla &editor, bool (*format)(const QString &in, QString &out))
{
    const bool selection = editor.hasSelectedText();
    QString formatted;
    if (!format(selection ? editor.selectedText() : editor.text(), formatted))
        return;
    if (!selection)
        editor.selectAll();
    editor.replaceSelectedText(formatted); // one undo step either way
}

} // namespace EditorCommands
