/*
 * Wraps an editor widget's own calls into small operations on its caret, text, font and scroll
 * position. The 1-based positions callers use are turned into the widget's 0-based ones here, so
 * callers must not subtract one themselves. Both text loaders replace the whole content, and the
 * one for bytes decodes them first.
 */
#include "core/editor/EditorHelpers.h"

#include "core/files/TextFile.h"
#include "core/text/EditorTexts.h"

#include "platform/editor/Scintilla.h"
#include "platform/editor/SyntaxEditor.h"

#include <QFontDatabase>
#include <algorithm>

namespace {

std::pair<int, int> caret(const QsciScintilla &editor)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return {line, index};
}

} // namespace

QString EditorLineBreak(const QsciScintilla &editor)
{
    // The Unix mode leaves the switch for the shared return, which also serves a value outside the
    // three cases.
    switch (editor.eolMode()) {
    case QsciScintilla::EolWindows: return QStringLiteral("\r\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    case QsciScintilla::EolUnix: break;
    }
    return QStringLiteral("\n");
}

int GetCaretY(const QsciScintilla &editor)
{
    return caret(editor).first + 1;
}

int GetCaretX(const QsciScintilla &editor)
{
    return caret(editor).second + 1;
}

void SetCaretY(QsciScintilla &editor, int line)
{
    editor.setCursorPosition(line - 1, caret(editor).second);
}

void SetCaretX(QsciScintilla &editor, int column)
{
    editor.setCursorPosition(caret(editor).first, column - 1);
}

void GotoEnd(QsciScintilla &editor)
{
    // The last line has no line break after it, so the length of its text is its end column.
    const int last = std::max(0, editor.lines() - 1);
    editor.setCursorPosition(last, editor.text(last).size());
}

QString GetUsefulTextInfo(const QsciScintilla &editor)
{
    EditorPosition position;
    position.caretLine = GetCaretY(editor);
    position.caretColumn = GetCaretX(editor);
    position.lineCount = editor.lines();
    position.selectionLength = int(editor.selectedText().size());
    if (editor.hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        position.selectedLines = lineTo - lineFrom + 1;
    }
    return GetUsefulTextInfo(position);
}

bool IsCodeLine(int line, const QsciScintilla &editor)
{
    if (line < 0 || line >= editor.lines())
        return false;
    return isCodeLineText(editor.text(line));
}

QsciScintilla *GetSyntaxMemoFromGutterObject(QObject *Sender)
{
    for (QObject *object = Sender; object; object = object->parent())
        if (auto *editor = qobject_cast<QsciScintilla *>(object))
            return editor;
    return nullptr;
}

void SetTextToSyntMemoWithUTF8Chech(QsciScintilla &SyntMemo, const QStringList &AStrList)
{
    if (AStrList.isEmpty())
        SyntMemo.clear();
    else
        SyntMemo.setText(AStrList.join(EditorLineBreak(SyntMemo)));
}

void SetTextToSyntMemoWithUTF8Chech(QsciScintilla &SyntMemo, const QByteArray &fileBytes)
{
    if (fileBytes.isEmpty())
        SyntMemo.clear();
    else
        SyntMemo.setText(DecodeTextFileBytes(fileBytes));
}

void UseFixedPitchFont(QsciScintilla &editor)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(editor.font().pointSize());
    // With a lexer attached its style fonts decide what is drawn; setFont without a style number
    // covers all of its styles.
    if (QsciLexer *lexer = editor.lexer())
        lexer->setFont(fixed);
    editor.setFont(fixed);
}

void PlaceCaretCentered(SyntaxEditor &editor, int offset)
{
    editor.setCaretOffset(offset);
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    const long visible = editor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    editor.setFirstVisibleLine(std::max(0, line - int(visible / 2)));
}
