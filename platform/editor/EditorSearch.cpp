/*
 * Runs a text search over an editor's whole text and turns its matches into selections, indicator
 * marks and edits. The selection is read once, on construction, and fixes both the scope and the
 * starting point, so each further step of a search needs a new object. Matches are character
 * offsets into a copy of the text and are converted to byte positions before they reach Scintilla.
 * Finding and replacing the next match share matchToFind. Replacing all makes a single edit, with
 * the line markers saved before it and put back after it.
 */
#include "platform/editor/EditorSearch.h"

#include "platform/editor/EditorBytes.h"
#include "platform/editor/Scintilla.h"
#include "platform/editor/SyntaxEditor.h"

namespace {

using Sci = QsciScintillaBase;

// Scintilla leaves indicators 8 and up to the program; SyntaxEditor uses 8 to 13 and 17.
constexpr int kSearchMarkIndicator = 14;
const QColor kSearchMarkColor(0x9B, 0xFF, 0x9B);

// The box is filled at full opacity, so it has to be drawn under the text or it would cover it.
void defineSearchMark(QsciScintilla &editor)
{
    editor.SendScintilla(Sci::SCI_INDICSETSTYLE, kSearchMarkIndicator, long(Sci::INDIC_FULLBOX));
    editor.SendScintilla(Sci::SCI_INDICSETFORE, kSearchMarkIndicator, kSearchMarkColor);
    editor.SendScintilla(Sci::SCI_INDICSETALPHA, kSearchMarkIndicator, 255L);
    editor.SendScintilla(Sci::SCI_INDICSETUNDER, kSearchMarkIndicator, 1L);
}

// Many edits at once: one analysis of a PL/SQL text at the end, one undo step.
class BulkEdit
{
public:
    explicit BulkEdit(QsciScintilla &editor)
        : m_editor(editor)
        , m_syntaxEditor(qobject_cast<SyntaxEditor *>(&editor))
    {
        // The cast gives null for an editor that is not a SyntaxEditor; such an editor gets only
        // the undo grouping.
        if (m_syntaxEditor)
            m_syntaxEditor->beginBulkEdit();
        m_editor.beginUndoAction();
    }
    ~BulkEdit()
    {
        // Closes in the reverse order of the constructor, so the undo step is complete when the
        // bulk edit ends.
        m_editor.endUndoAction();
        if (m_syntaxEditor)
            m_syntaxEditor->endBulkEdit();
    }
    // A copy would end the undo action and the bulk edit a second time.
    BulkEdit(const BulkEdit &) = delete;
    BulkEdit &operator=(const BulkEdit &) = delete;

private:
    QsciScintilla &m_editor;
    SyntaxEditor *m_syntaxEditor;
};

} // namespace

// The markers (bookmarks, breakpoints, line states) of the lines a Replace All spans, put back on
// the lines where those lines' text ends up.
class EditorSearch::LineMarkers
{
public:
    // Must be built before the edit, while the line numbers still belong to the old text. The
    // union of all masks later tells which marks are new.
    LineMarkers(QsciScintilla &editor, long firstLine, long lastLine)
        : m_editor(editor)
        , m_firstLine(firstLine)
    {
        for (long line = firstLine; line <= lastLine; ++line) {
            const int mask = int(editor.SendScintilla(Sci::SCI_MARKERGET, line));
            m_masks.push_back(mask);
            m_union |= mask;
        }
    }

    void restore(const std::vector<ReplacedLines> &lines) const
    {
        // What the edit itself marked (a changed line) goes to every line with a replacement.
        const int added = markersAt(m_firstLine) & ~m_union;
        long shift = 0;
        size_t next = 0;
        for (long line = m_firstLine; line < m_firstLine + long(m_masks.size()); ++line) {
            // The line's start moves by the line breaks of the replacements before it.
            const long target = line + shift;
            bool replacedHere = false;
            bool gone = false;
            while (next < lines.size() && lines[next].first <= line) {
                const ReplacedLines &match = lines[next];
                if (match.first == line)
                    replacedHere = true;
                if (match.last >= line && match.first < line)
                    gone = true; // inside a match over several lines: merged into its first line
                // The match reaches into the next line, so it stays current and its shift waits
                // until its last line.
                if (match.last > line)
                    break;
                shift += match.newLineBreaks - (match.last - match.first);
                ++next;
            }
            if (gone)
                continue;
            const int wanted = m_masks[size_t(line - m_firstLine)] | (replacedHere ? added : 0);
            setMarkers(target, wanted);
        }
    }

private:
    int markersAt(long line) const { return int(m_editor.SendScintilla(Sci::SCI_MARKERGET, line)); }

    void setMarkers(long line, int wanted) const
    {
        // Only differences are sent: Scintilla stores a marker added twice as two copies, and a
        // delete takes away just one of them.
        const int current = markersAt(line);
        for (int marker = 0; marker < 32; ++marker) {
            const int bit = 1 << marker;
            if ((current & bit) && !(wanted & bit))
                m_editor.SendScintilla(Sci::SCI_MARKERDELETE, line, long(marker));
            else if (!(current & bit) && (wanted & bit))
                m_editor.SendScintilla(Sci::SCI_MARKERADD, line, long(marker));
        }
    }

    QsciScintilla &m_editor;
    long m_firstLine;
    std::vector<int> m_masks;
    int m_union = 0;
};

EditorSearch::EditorSearch(QsciScintilla &editor, const QString &text, const EditorSearchOptions &options)
    : m_editor(editor)
    , m_search(text, options.flags)
    , m_options(options)
{
    // Kept in characters, the unit of the search, and not updated when a match is selected later.
    m_selectionStart = charOffsetFromPosition(editor, editor.SendScintilla(Sci::SCI_GETSELECTIONSTART));
    m_selectionEnd = charOffsetFromPosition(editor, editor.SendScintilla(Sci::SCI_GETSELECTIONEND));
}

// An empty selection does not limit the search, even with selectionOnly set.
EditorSearch::Scope EditorSearch::scope(QStringView text) const
{
    if (m_options.selectionOnly && m_selectionEnd > m_selectionStart)
        return {m_selectionStart, m_selectionEnd};
    return {0, text.size()};
}

// A selection scope gives its first match whatever the direction. Otherwise the search starts at
// the selection's edge and, with cycle, runs once more over the whole scope. In "ab ab" with the
// second "ab" selected, nothing follows offset 5, so the second run starts at 0 and finds the
// first "ab". A sole match that is already selected is found again this way.
std::optional<TextMatch> EditorSearch::matchToFind(QStringView text) const
{
    const Scope s = scope(text);
    if (m_options.selectionOnly && m_selectionEnd > m_selectionStart)
        return m_search.next(text, s.from, s.to);
    if (m_options.backward) {
        if (std::optional<TextMatch> found = m_search.previous(text, s.from, s.to, m_selectionStart))
            return found;
        return m_options.cycle ? m_search.previous(text, s.from, s.to, s.to) : std::nullopt;
    }
    if (std::optional<TextMatch> found = m_search.next(text, m_selectionEnd, s.to))
        return found;
    return m_options.cycle ? m_search.next(text, s.from, s.to) : std::nullopt;
}

bool EditorSearch::findNext()
{
    const QString text = m_editor.text();
    const std::optional<TextMatch> found = matchToFind(text);
    if (found)
        select(*found);
    return found.has_value();
}

int EditorSearch::findAll()
{
    const QString text = m_editor.text();
    const Scope s = scope(text);
    const QList<TextMatch> matches = m_search.all(text, s.from, s.to);
    // Old marks go even when nothing is found, so the marks shown belong to the latest search.
    clearSearchMarks(m_editor);
    if (matches.isEmpty())
        return 0;
    defineSearchMark(m_editor);
    m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kSearchMarkIndicator);
    bool first = true;
    for (const TextMatch &match : matches) {
        const long start = positionFromCharOffset(m_editor, int(match.start));
        const long end = positionFromCharOffset(m_editor, int(match.end));
        m_editor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, start, end - start);
        // The first call replaces the user's selection and the later ones add to it. The caret of
        // each selection stands at the end of its match.
        if (first)
            m_editor.SendScintilla(Sci::SCI_SETSELECTION, end, start);
        else
            m_editor.SendScintilla(Sci::SCI_ADDSELECTION, end, start);
        first = false;
    }
    // Scintilla makes the last added selection the main one; this hands that role back to the
    // first match, which is then shown.
    m_editor.SendScintilla(Sci::SCI_SETMAINSELECTION, 0L);
    showLine(positionFromCharOffset(m_editor, int(matches.front().start)));
    return int(matches.size());
}

bool EditorSearch::replaceNext(const QString &replacement)
{
    const QString text = m_editor.text();
    // A selected occurrence (a search just found it) is the one replaced.
    std::optional<TextMatch> found = m_search.next(text, m_selectionStart, m_selectionEnd);
    // The match has to cover the selection exactly; one that is merely inside it does not count,
    // and the normal search decides.
    if (!found || found->start != m_selectionStart || found->end != m_selectionEnd)
        found = matchToFind(text);
    if (!found)
        return false;
    // The search works out the text to put in, starting at the match found. If it gives none, the
    // replacement goes in as written. The range replaced is that of the found match in either
    // case.
    const std::optional<std::pair<TextMatch, QString>> replaced =
        m_search.nextReplacement(text, found->start, scope(text).to, replacement);
    const QString newText = replaced ? replaced->second : replacement;
    const long start = positionFromCharOffset(m_editor, int(found->start));
    const long end = positionFromCharOffset(m_editor, int(found->end));
    replaceRange(m_editor, start, end, newText);
    // The caret position is counted in encoded bytes: a replacement of 3 bytes at position 10 puts
    // it at 13.
    const long after = start + long(editorBytes(m_editor, newText).size());
    m_editor.SendScintilla(Sci::SCI_SETSEL, after, after);
    showLine(after);
    return true;
}

int EditorSearch::replaceAll(const QString &replacement)
{
    const QString text = m_editor.text();
    const Scope s = scope(text);
    const QList<std::pair<TextMatch, QString>> replacements = m_search.replacements(text, s.from, s.to, replacement);
    if (replacements.isEmpty())
        return 0;
    clearSearchMarks(m_editor);
    // One edit from the first match to the last: every edit costs QScintilla a count of the
    // characters before it, so one per match would take minutes in a large text. The markers of
    // the lines in between are put back afterwards.
    const qsizetype first = replacements.front().first.start;
    const qsizetype last = replacements.back().first.end;
    QString replaced;
    replaced.reserve(last - first);
    std::vector<ReplacedLines> lines;
    lines.reserve(size_t(replacements.size()));
    // Where the unchanged text still to be copied begins. Replacing 1 by 22 in "a1b1c" spans
    // offsets 1 to 4: the first match adds "22", the second adds the "b" between them and "22",
    // and "22b22" replaces "1b1".
    qsizetype copied = first;
    for (const auto &[match, newText] : replacements) {
        replaced += QStringView(text).mid(copied, match.start - copied);
        replaced += newText;
        copied = match.end;
        // The lines are looked up before the edit, since restore() works from the old numbering.
        const long start = m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, positionFromCharOffset(m_editor, int(match.start)));
        const long end = m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, positionFromCharOffset(m_editor, int(match.end)));
        lines.push_back({start, end, long(newText.count(u'\n'))});
    }
    // Declared outside the block below, so that the edit is finished before the markers are put
    // back.
    const LineMarkers markers(m_editor, lines.front().first, lines.back().last);
    {
        const BulkEdit edit(m_editor);
        replaceRange(m_editor, positionFromCharOffset(m_editor, int(first)), positionFromCharOffset(m_editor, int(last)),
                     replaced);
    }
    markers.restore(lines);
    return int(replacements.size());
}

void EditorSearch::select(const TextMatch &match)
{
    const long start = positionFromCharOffset(m_editor, int(match.start));
    const long end = positionFromCharOffset(m_editor, int(match.end));
    // Backward the caret stays at the match's start, so that the next backward search goes on from there.
    if (m_options.backward)
        m_editor.SendScintilla(Sci::SCI_SETSEL, end, start);
    else
        m_editor.SendScintilla(Sci::SCI_SETSEL, start, end);
    showLine(start);
}

void EditorSearch::showLine(long position)
{
    // Centring deals with the line only; SCI_SCROLLCARET then brings the caret into view, sideways
    // too.
    ShowLineCentred(m_editor, m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    m_editor.SendScintilla(Sci::SCI_SCROLLCARET);
}

void ShowLineCentred(QsciScintilla &editor, long line)
{
    const long visibleLine = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line);
    const long first = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLE, line);
    if (visibleLine < first || visibleLine >= first + onScreen)
        editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, std::max(0L, visibleLine - onScreen / 2));
}

void EditorSearch::clearSearchMarks(QsciScintilla &editor)
{
    // Scintilla clears the indicator that is current, so it has to be chosen first.
    editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kSearchMarkIndicator);
    editor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, editor.SendScintilla(Sci::SCI_GETLENGTH));
}

bool EditorSearch::hasSearchMark(const QsciScintilla &editor, int offset)
{
    return editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, kSearchMarkIndicator, positionFromCharOffset(editor, offset))
           != 0;
}
