/*
 * Gives an editor its look, Tab behaviour, indentation, whitespace display, wrapping and gutter
 * colours from one set of options. Nearly all of it goes straight to QScintilla setters; moving
 * the focus with Tab is done by an event filter that is a child of the editor. The presence of
 * that filter is the only record of the mode, so one lookup serves both to switch it and to ask
 * about it.
 */
#include "platform/editor/EditorOptions.h"

#include <QEvent>
#include <QKeyEvent>
#include "platform/editor/Scintilla.h"

namespace {

const QColor kFirstGutterBand(0xF0, 0xF0, 0xF0);
const QColor kOtherGutterBands(0xF4, 0xF4, 0xF4);
const QString kTabFocusFilterName = QStringLiteral("tabFocusFilter");

// Turns Tab and Shift+Tab into focus moves, as in a dialog.
class TabFocusFilter : public QObject
{
public:
    explicit TabFocusFilter(QsciScintilla *editor) : QObject(editor), m_editor(editor)
    {
        setObjectName(kTabFocusFilterName);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports Shift+Tab as Key_Backtab, so that branch needs no modifier test. Ctrl+Tab
        // fails the test here and goes on to the editor.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
            m_editor->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        else if (key->key() == Qt::Key_Backtab)
            m_editor->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
        else
            return QObject::eventFilter(watched, event);
        // The key is used up, so the editor does not indent as well.
        return true;
    }

private:
    QsciScintilla *m_editor;
};

// Found by name: the filter has no meta-object of its own to be told apart from the editor's parts.
QObject *focusFilterOf(const QsciScintilla &editor)
{
    return editor.findChild<QObject *>(kTabFocusFilterName, Qt::FindDirectChildrenOnly);
}

void setTabChangesFocus(QsciScintilla &editor, bool on)
{
    // Applying the same mode twice changes nothing. Deleting the filter also uninstalls it.
    QObject *filter = focusFilterOf(editor);
    if (on && !filter)
        editor.installEventFilter(new TabFocusFilter(&editor));
    else if (!on && filter)
        delete filter;
}

} // namespace

void applyEditorOptions(QsciScintilla &editor, const EditorOptions &options)
{
    applyEditorLook(editor, options.font, options.color, options.paper);

    using TabMode = EditorOptions::TabMode;
    // Each of the three gets a value in every mode, so a change of mode undoes the one before;
    // Spaces leaves all three off.
    editor.setIndentationsUseTabs(options.tabMode == TabMode::TabCharacter);
    editor.setTabIndents(options.tabMode == TabMode::SmartTab);
    setTabChangesFocus(editor, options.tabMode == TabMode::ChangeFocus);
    editor.setTabWidth(options.tabWidth);
    editor.setAutoIndent(options.autoIndent);
    editor.setIndentationWidth(options.indentWidth);

    editor.setWhitespaceVisibility(options.showSpecialCharacters ? QsciScintilla::WsVisible
                                                                 : QsciScintilla::WsInvisible);
    editor.setEolVisibility(options.showSpecialCharacters);
    editor.setWrapMode(options.wrapLines ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);

    editor.setMarginsBackgroundColor(kFirstGutterBand);
    editor.setFoldMarginColors(kOtherGutterBands, kOtherGutterBands);
}

void applyEditorLook(QsciScintilla &editor, const QFont &font, const QColor &color, const QColor &paper)
{
    editor.setFont(font);
    editor.setColor(color);
    editor.setPaper(paper);
    // A lexer's styles bring their own font and paper, which would win over the editor's. The text
    // colour is not passed on, so the syntax colours stay.
    if (QsciLexer *lexer = editor.lexer()) {
        lexer->setFont(font);
        lexer->setPaper(paper);
    }
}

bool tabChangesFocus(const QsciScintilla &editor)
{
    return focusFilterOf(editor) != nullptr;
}
