/*
 * Hides the part of a line beyond kShownBytes by giving it an invisible style, and puts a note
 * about it under the line; the text itself stays in the document. After a change, textChanged has
 * the touched lines restyled and their notes updated. hiddenFrom alone decides where the cut
 * falls, so the styling and the questions about hidden text agree. The remove methods delete text
 * that holds a hidden part and tell the caller whether they did.
 */
#include "platform/editor/LongLineTails.h"

#include "platform/editor/EditorBytes.h"

#include <QLocale>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

QString noteText(int characters)
{
    const QLocale locale;
    return QStringLiteral("Shown: the first %1 of this line's %2 characters; all are kept and run.")
        .arg(locale.toString(qlonglong(LongLineTails::kShownBytes)), locale.toString(characters));
}

} // namespace

LongLineTails::LongLineTails(QsciScintilla &editor, int hiddenStyle, int noteStyle)
    : m_editor(&editor)
    , m_hiddenStyle(hiddenStyle)
    , m_noteStyle(noteStyle)
{
    defineHiddenStyle();
}

// Makes the style visible again so that the tails show. Called without a line, clearAnnotations()
// clears the annotations of every line.
LongLineTails::~LongLineTails()
{
    if (!m_editor)
        return;
    m_editor->SendScintilla(Sci::SCI_STYLESETVISIBLE, long(m_hiddenStyle), 1L);
    m_editor->clearAnnotations();
}

// Has to run again after a reset of all styles, which would make the tails visible.
void LongLineTails::defineHiddenStyle()
{
    m_editor->SendScintilla(Sci::SCI_STYLESETVISIBLE, long(m_hiddenStyle), 0L);
}

// Gives the byte position where hiding starts, or -1 for a line of at most kShownBytes bytes. If a
// two-byte character straddles the limit, the cut falls before it, so one byte less is shown.
long LongLineTails::hiddenFrom(long lineStart, long lineEnd) const
{
    if (lineEnd - lineStart <= kShownBytes)
        return -1;
    // The start of the character the cut falls in, so no character is split.
    return m_editor->SendScintilla(Sci::SCI_POSITIONBEFORE, lineStart + kShownBytes + 1);
}

std::vector<ByteSpan> LongLineTails::hiddenSpans(long start, long end) const
{
    std::vector<ByteSpan> spans;
    const long lastLine = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, end);
    for (long line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start); line <= lastLine; ++line) {
        const long lineStart = m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long lineEnd = m_editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        const long from = hiddenFrom(lineStart, lineEnd);
        if (from < 0)
            continue;
        // Clips the tail to the range asked about: a tail from 5000 to 5200 and a range from 5100
        // to 5300 give 5100 to 5200. A range that ends before the tail gives an empty span, which
        // is dropped.
        const ByteSpan span{std::max(from, start), std::min(lineEnd, end)};
        if (span.from < span.to)
            spans.push_back(span);
    }
    return spans;
}

bool LongLineTails::holdsHidden(long from, long to) const
{
    return from < to && !hiddenSpans(from, to).empty();
}

bool LongLineTails::selectionHoldsHidden() const
{
    return holdsHidden(m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART),
                       m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND));
}

// Scintilla protects text in an invisible style from its own delete commands, while
// SCI_DELETERANGE removes it. False means that nothing was touched.
bool LongLineTails::removeSelectionHoldingHidden()
{
    if (!selectionHoldsHidden())
        return false;
    const long from = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    m_editor->SendScintilla(Sci::SCI_DELETERANGE, from, m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND) - from);
    return true;
}

// At either end of the document there is no character to take, from equals to, and the answer is
// false. The same goes for a line break, since a tail ends before it.
bool LongLineTails::removeHiddenCharacter(bool beforeCaret)
{
    const long caret = m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long from = beforeCaret ? m_editor->SendScintilla(Sci::SCI_POSITIONBEFORE, caret) : caret;
    const long to = beforeCaret ? caret : m_editor->SendScintilla(Sci::SCI_POSITIONAFTER, caret);
    if (!holdsHidden(from, to))
        return false;
    m_editor->SendScintilla(Sci::SCI_DELETERANGE, from, to - from);
    return true;
}

void LongLineTails::textChanged(long position, long length)
{
    const long firstLine = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long lastLine = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position + length);
    // The first and last lines may join the new text to text already there, so they are checked
    // whatever its length. A length of 0 updates just the line at the position.
    updateLine(firstLine);
    // A line the inserted text holds whole is no longer than that text.
    if (length > kShownBytes) {
        for (long line = firstLine + 1; line < lastLine; ++line)
            updateLine(line);
    }
    if (lastLine > firstLine)
        updateLine(lastLine);
}

void LongLineTails::updateLine(long line)
{
    const long lineStart = m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineEnd = m_editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const long from = hiddenFrom(lineStart, lineEnd);
    if (from >= 0) {
        // Styled now, ahead of the styler, which goes on from where it stopped.
        const long endStyled = m_editor->SendScintilla(Sci::SCI_GETENDSTYLED);
        // Styling from here also moves Scintilla's record of how far the text is styled, so that
        // is put back afterwards.
        m_editor->SendScintilla(Sci::SCI_STARTSTYLING, from);
        m_editor->SendScintilla(Sci::SCI_SETSTYLING, lineEnd - from, long(m_hiddenStyle));
        m_editor->SendScintilla(Sci::SCI_STARTSTYLING, endStyled);
    }
    const QString note = from >= 0 ? noteText(charCount(*m_editor, lineStart, lineEnd)) : QString();
    // An unchanged note is not set again; this also ends the work for a short line without one.
    if (note == m_editor->annotation(int(line)))
        return;
    // The line has become short enough, so its old note goes.
    if (note.isEmpty()) {
        m_editor->clearAnnotations(int(line));
        return;
    }
    QFont font = m_editor->lexer() ? m_editor->lexer()->font(0) : m_editor->font();
    font.setItalic(true);
    m_editor->annotate(int(line), note, QsciStyle(m_noteStyle, QStringLiteral("Long line note"), Qt::darkGray,
                                                 m_editor->paper(), font));
}
