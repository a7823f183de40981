#pragma once

#include "platform/editor/Scintilla.h"

#include <QPointer>

#include <vector>

// Byte positions [from, to) of an editor's text.
struct ByteSpan
{
    long from = 0;
    long to = 0;
};

// Keeps lines too long to lay out out of the editor component's way. The component measures every
// shown character of a line each time it lays the line out (a 5 MB statement on one line took
// seconds a paste or a caret move), but passes over characters in an invisible style. So a line
// longer than kShownBytes shows its first kShownBytes; the rest keeps its text under `hiddenStyle`,
// and a note below the line says how long it is. Editing, copying, searching, saving and running
// see the whole line. The styler asks `hiddenSpans` which part of a range it styles stays hidden.
class LongLineTails
{
public:
    static constexpr long kShownBytes = 10'000;

    // `hiddenStyle` and `noteStyle` are style numbers the styler uses for nothing else.
    LongLineTails(QsciScintilla &editor, int hiddenStyle, int noteStyle);
    // Shows the hidden style again and takes the notes away: another lexer may use the style.
    ~LongLineTails();
    LongLineTails(const LongLineTails &) = delete;
    LongLineTails &operator=(const LongLineTails &) = delete;

    int hiddenStyle() const { return m_hiddenStyle; }
    // Makes the hidden style invisible again, after the editor reset its styles.
    void defineHiddenStyle();

    // The hidden parts of the lines in [start, end), cut to it, in order.
    std::vector<ByteSpan> hiddenSpans(long start, long end) const;

    // After `length` bytes were inserted at `position` (0 after a removal there): hides the tails
    // of the lines that changed at once, before the component lays one of them out for the caret
    // with every character shown, and brings their notes up to date.
    void textChanged(long position, long length);

    // Scintilla counts text of an invisible style as protected: it refuses the user's deleting of it,
    // and typing or pasting over a selection that holds some would add the new text beside the old.
    // These remove such text through the document, which knows no protection, and say whether they
    // did: the selection when it holds hidden text, the character before or after the caret when it
    // is hidden.
    bool selectionHoldsHidden() const;
    bool removeSelectionHoldingHidden();
    bool removeHiddenCharacter(bool beforeCaret);

private:
    bool holdsHidden(long from, long to) const;
    // Where the hidden part of a line starts; -1 for a line shown whole.
    long hiddenFrom(long lineStart, long lineEnd) const;
    void updateLine(long line);

    // Gone when the editor is destroyed before the styler that holds this.
    const QPointer<QsciScintilla> m_editor;
    const int m_hiddenStyle;
    const int m_noteStyle;
};
