/*
 * Finds the routine name in front of a "(", asks the lookup for its parameter lists and shows them
 * as a Scintilla call tip. A typed "(" gets there through a delayed check of the caret, an
 * explicit request through a backward scan of the line; both end in showHintAt. There the style is
 * set before the tip is shown and the window shadow after it, because the window exists only then.
 * Positions are bytes in Scintilla but characters in the QString, so the scan converts between
 * them.
 */
#include "platform/editor/EditorParameterHint.h"

#include "platform/editor/EditorBytes.h"
#include "platform/editor/Scintilla.h"

#include <QPointer>
#include <QWidget>
#include <QTimer>

namespace {

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.';
}

} // namespace

EditorParameterHint::EditorParameterHint(QObject *parent)
    : QObject(parent)
{
}

void EditorParameterHint::attach(QsciScintilla &editor)
{
    // A second attach would otherwise add a second connection, and every "(" would start two
    // timers.
    detach(editor);
    // The editor may be destroyed during the delay, so the timer has to be able to tell.
    QPointer<QsciScintilla> target = &editor;
    connect(target, &QsciScintillaBase::SCN_CHARADDED, this, [this, target](int character) {
        if (!m_automatic || character != '(')
            return;
        // The caret stands just after the typed "(", which takes one byte.
        const long parenthesis = target->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1;
        QTimer::singleShot(m_delay, this, [this, target, parenthesis] {
            // Only while the caret is still right after the "(" that was typed.
            if (target && target->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) == parenthesis + 1)
                showHintAt(*target, parenthesis);
        });
    });
}

void EditorParameterHint::detach(QsciScintilla &editor)
{
    disconnect(&editor, &QsciScintillaBase::SCN_CHARADDED, this, nullptr);
}

bool EditorParameterHint::showHint(QsciScintilla &editor)
{
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long lineStart = lineStartPosition(editor, caret);
    const QString before = editor.text(int(lineStart), int(caret));
    // Counts the closed pairs still to be skipped on the way left. In "f(a, g(b)" the ")" makes it
    // 1, the "(" of g finds 1 and brings it back to 0, and the "(" of f finds 0 and is the open
    // one.
    int depth = 0;
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        if (before[i] == u')') {
            ++depth;
        } else if (before[i] == u'(' && depth-- == 0) {
            // The index counts characters, so the text before it is encoded again to get its
            // length in bytes.
            return showHintAt(editor, lineStart + long(editorBytes(editor, before.left(i)).size()));
        }
    }
    return false;
}

bool EditorParameterHint::showHintAt(QsciScintilla &editor, long parenthesis)
{
    if (!m_lookup)
        return false;
    const long lineStart = lineStartPosition(editor, parenthesis);
    // The "(" is included, because nameBeforeParenthesis returns nothing for text that does not
    // end in one.
    const QString name = nameBeforeParenthesis(editor.text(int(lineStart), int(parenthesis + 1)));
    if (name.isEmpty())
        return false;
    const QStringList lists = m_lookup(editor, name, int(parenthesis));
    if (lists.isEmpty())
        return false;
    const QByteArray tip = editorBytes(editor, lists.join(u'\n'));
    styleHint(editor);
    editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, uintptr_t(parenthesis + 1), tip.constData());
    shadeHintWindow(editor);
    return true;
}

// The hint draws in its own style; set at every show, since a lexer resets all styles.
void EditorParameterHint::styleHint(QsciScintilla &editor) const
{
    constexpr unsigned long style = QsciScintillaBase::STYLE_CALLTIP;
    editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPUSESTYLE, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, style, m_font.family().toUtf8().constData());
    // Scintilla takes hundredths of a point here, so 10.5 points go in as 1050.
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, style,
                         long(m_font.pointSizeF() * int(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER)));
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, style, long(m_font.bold()));
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, style, long(m_font.italic()));
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETUNDERLINE, style, long(m_font.underline()));
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, m_textColor);
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, m_background);
}

// The hint window is made anew for every hint; a changed window hint takes effect when shown again.
void EditorParameterHint::shadeHintWindow(QsciScintilla &editor) const
{
    for (QWidget *window : editor.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The tip's class is internal to QScintilla and can only be recognised by its name.
        if (!window->isWindow() || !window->isVisible() || !window->inherits("QsciSciCallTip"))
            continue;
        const bool noShadow = !m_shadow;
        // Changing a flag hides a visible window, so one that already has the wanted flag is left
        // alone.
        if (window->windowFlags().testFlag(Qt::NoDropShadowWindowHint) == noShadow)
            continue;
        window->setWindowFlag(Qt::NoDropShadowWindowHint, noShadow);
        window->show();
    }
}

// Walks left from the "(" over name characters and whole quoted parts. For x := "My Pkg".run ( it
// drops the "(" and the space, passes run and the dot, jumps to the opening quote and stops at the
// space before it, giving "My Pkg".run with its quotes.
QString EditorParameterHint::nameBeforeParenthesis(QStringView textBefore)
{
    if (!textBefore.endsWith(u'('))
        return {};
    QStringView text = textBefore.chopped(1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    qsizetype start = text.size();
    while (start > 0) {
        if (text[start - 1] == u'"') { // a quoted part may hold anything but quotes
            // With start at 1 the search would begin at index -1, which Qt takes as the last
            // character, so that case counts as having no opening quote.
            const qsizetype open = start >= 2 ? text.lastIndexOf(u'"', start - 2) : -1;
            if (open < 0)
                break;
            start = open;
        } else if (isNamePart(text[start - 1])) {
            --start;
        } else {
            break;
        }
    }
    return text.mid(start).toString();
}
