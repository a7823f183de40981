/*
 * Colours and folds an editor's PL/SQL text from the tokens and ranges of an analysis kept in step
 * with the document. setEditor loads the text once; from then on onModified passes on what was
 * inserted or deleted, and styleText reads the result when Scintilla asks for a range to be
 * styled. Scintilla counts UTF-8 bytes while the analysis counts UTF-16 units, so positions are
 * converted wherever the two meet. Colours, fonts and keyword case take a separate path through
 * applyLook, which leaves the styled bytes alone.
 */
#include "platform/editor/PlsqlSciLexer.h"

#include "platform/editor/EditorBytes.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Counts each half of a surrogate pair as 2, so that a pair gives the 4 bytes of its UTF-8 form.
// "a€" gives 1 + 3 = 4.
int utf8Length(QStringView text)
{
    int bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

// Takes a character offset of the analysis, not a byte position, and gives Scintilla's 0-based
// line.
long lineOf(const QsciScintilla &editor, int offset)
{
    return editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, positionFromCharOffset(editor, offset));
}

} // namespace

PlsqlSciLexer::PlsqlSciLexer(PlsqlLexerDefinition &definition, QObject *parent)
    : QsciLexerCustom(parent)
    , m_definition(definition)
    , m_analysis(definition)
    , m_baseFont(definition.font())
{
    // A change of look only sends colours, fonts and keyword case again; the other signal has the
    // whole document styled anew.
    connect(&m_definition, &PlsqlLexerDefinition::lookChanged, this, &PlsqlSciLexer::applyLook);
    connect(&m_definition, &PlsqlLexerDefinition::changed, this, &PlsqlSciLexer::restyleAll);
}

PlsqlSciLexer::~PlsqlSciLexer() = default;

QString PlsqlSciLexer::description(int style) const
{
    // The style number is the index here, so the order has to follow the values of LexerStyleId.
    static const char *const names[kLexerStyleCount] = {"Default", "Reserved PL/SQL word", "Datatypes", "Identifier",
                                                        "String", "Comment", "Symbol", "Number"};
    return style >= 0 && style < kLexerStyleCount ? QString::fromLatin1(names[style]) : QString();
}

const char *PlsqlSciLexer::wordCharacters() const
{
    return "0123456789_$#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

// A disabled style, or a number outside the table, borrows the colour and font of Default.
LexerStyleId PlsqlSciLexer::effectiveStyle(int style) const
{
    if (style < 0 || style >= kLexerStyleCount)
        return LexerStyleId::Default;
    const auto id = LexerStyleId(style);
    return m_definition.style(id).enabled ? id : LexerStyleId::Default;
}

QColor PlsqlSciLexer::color(int style) const
{
    return m_definition.style(effectiveStyle(style)).color;
}

QColor PlsqlSciLexer::paper(int style) const
{
    // Unlike the colour, the paper of a disabled style falls back to the editor's base paper, not
    // to the background Default may have.
    if (style < 0 || style >= kLexerStyleCount || !m_definition.style(LexerStyleId(style)).enabled)
        return m_basePaper;
    return m_definition.style(LexerStyleId(style)).background.value_or(m_basePaper);
}

QFont PlsqlSciLexer::font(int style) const
{
    QFont font = m_baseFont;
    const LexerStyle &look = m_definition.style(effectiveStyle(style));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    return font;
}

void PlsqlSciLexer::setFont(const QFont &font, int style)
{
    if (style >= 0)
        return; // each style's font follows the base font
    m_baseFont = font;
    applyLook();
}

void PlsqlSciLexer::setPaper(const QColor &paper, int style)
{
    if (style >= 0)
        return;
    m_basePaper = paper;
    applyLook();
}

// The signals reach the editor that holds this lexer; without an editor only they are sent.
// Keyword case is no property of a QsciLexer style, so it goes to Scintilla directly.
void PlsqlSciLexer::applyLook()
{
    for (int style = 0; style < kLexerStyleCount; ++style) {
        Q_EMIT colorChanged(color(style), style);
        Q_EMIT paperChanged(paper(style), style);
        Q_EMIT fontChanged(font(style), style);
    }
    if (QsciScintilla *e = editor()) {
        // Keyword case is how reserved words and data types are shown; the text keeps its case.
        long sciCase = Sci::SC_CASE_MIXED;
        switch (m_definition.keywordCase().value_or(KeywordCase::Unchanged)) {
        case KeywordCase::Upper: sciCase = Sci::SC_CASE_UPPER; break;
        case KeywordCase::Lower: sciCase = Sci::SC_CASE_LOWER; break;
        case KeywordCase::Capitalize: sciCase = Sci::SC_CASE_CAMEL; break;
        case KeywordCase::Toggle: // no display form of its own
        case KeywordCase::Unchanged: break;
        }
        for (LexerStyleId id : {LexerStyleId::ReservedWord, LexerStyleId::DataType})
            e->SendScintilla(Sci::SCI_STYLESETCASE, long(id), sciCase);
        // A tail style left visible would have the component measure the whole long line again, so
        // it is set after the other styles.
        if (m_longLines)
            m_longLines->defineHiddenStyle();
        e->viewport()->update();
    }
}

void PlsqlSciLexer::setEditor(QsciScintilla *editor)
{
    // The old editor's notices have to stop first: onModified works on editor(), which is about to
    // name another editor or none.
    if (m_modified)
        disconnect(m_modified);
    m_longLines.reset();
    QsciLexerCustom::setEditor(editor);
    if (!editor)
        return;
    // The one full read of the text; later edits arrive as differences, so the notices must be
    // connected before the text can change again.
    m_analysis.setText(editor->text());
    // The two style numbers just past the token styles, for which description() returns nothing.
    m_longLines = std::make_unique<LongLineTails>(*editor, kLexerStyleCount, kLexerStyleCount + 1);
    m_modified = connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                         [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
                             onModified(position, type, text, length);
                         });
    applyLook();
}

// A deletion comes as two notices: the one before it measures the characters while they are still
// in the document, the one after it passes them to the analysis. Deleting "é" reports a length of
// 2 bytes, but the analysis has to lose 1 character.
void PlsqlSciLexer::onModified(int position, int type, const char *text, int length)
{
    QsciScintilla &e = *editor();
    if (type & Sci::SC_MOD_BEFOREDELETE) {
        // Counted before the text goes: the notice after it may carry no text.
        m_pendingDeleteOffset = charOffsetFromPosition(e, position);
        m_pendingDeleteChars = charCount(e, position, long(position) + length);
    } else if (type & Sci::SC_MOD_DELETETEXT) {
        // An offset of -1 means that no measurement came first; the analysis then reads the whole
        // text again rather than guess.
        if (m_pendingDeleteOffset >= 0)
            m_analysis.replace(int(m_pendingDeleteOffset), m_pendingDeleteChars, {});
        else
            m_analysis.setText(e.text());
        m_pendingDeleteOffset = -1;
        m_longLines->textChanged(position, 0);
    } else if (type & Sci::SC_MOD_INSERTTEXT) {
        const QString inserted = text ? QString::fromUtf8(text, length) : QString();
        // The text is already in the document here, but the offset of `position` depends only on
        // what stands before it, so the conversion still holds.
        if (text)
            m_analysis.replace(charOffsetFromPosition(e, position), 0, inserted);
        else
            m_analysis.setText(e.text());
        m_longLines->textChanged(position, length);
    }
}

// An end of -1 stands for the end of the document.
void PlsqlSciLexer::restyleAll()
{
    if (QsciScintilla *e = editor())
        e->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
}

// Styles the shown stretches by token and the hidden ones in a single run. For an ASCII line of
// 25,000 bytes asked for whole, that is tokens for 0 to 10,000, one hidden run of 15,000 bytes,
// and nothing for the empty rest. The runs have to add up to the range exactly, because setStyling
// goes on from where the last one ended.
void PlsqlSciLexer::styleText(int start, int end)
{
    QsciScintilla *e = editor();
    // Bulk edits restyle once when they end.
    if (!e || end <= start || m_analysis.isSuspended())
        return;
    startStyling(start);
    long at = start;
    for (const ByteSpan &hidden : m_longLines->hiddenSpans(start, end)) {
        styleTokens(at, hidden.from);
        setStyling(int(hidden.to - hidden.from), m_longLines->hiddenStyle());
        at = hidden.to;
    }
    styleTokens(at, end);
    // Fold levels belong to whole lines, so the line holding `start` and the one holding `end` are
    // both worked out in full.
    updateFoldLevels(e->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(start)),
                     e->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(end)));
}

void PlsqlSciLexer::styleTokens(long from, long to)
{
    if (to <= from)
        return;
    const QsciScintilla &e = *editor();
    const int first = charOffsetFromPosition(e, from);
    const int last = charOffsetFromPosition(e, to);
    const std::vector<PlsqlToken> &tokens = m_analysis.tokens();
    const QString &text = m_analysis.text();
    const auto styleFor = [](const PlsqlToken &token) { return int(styleOfKind(token.kind)); };

    // Finds the first token that ends after `first`, which may have begun before it. With tokens
    // [0, 6) and [7, 12) and `first` at 6, it picks the second, and the gap of one character
    // becomes Default.
    auto token = std::lower_bound(tokens.begin(), tokens.end(), first,
                                  [](const PlsqlToken &t, int offset) { return t.end() <= offset; });
    int at = first;
    while (at < last) {
        if (token == tokens.end() || token->start >= last) {
            setStyling(utf8Length(QStringView(text).mid(at, last - at)), int(LexerStyleId::Default));
            break;
        }
        if (token->start > at) {
            setStyling(utf8Length(QStringView(text).mid(at, token->start - at)), int(LexerStyleId::Default));
            at = token->start;
        }
        // A token running past the range, such as a long comment, is cut here; the next call finds
        // it again by its end.
        const int tokenEnd = std::min(token->end(), last);
        setStyling(utf8Length(QStringView(text).mid(at, tokenEnd - at)), styleFor(*token));
        at = tokenEnd;
        ++token;
    }
}

// A line's fold level counts the folding ranges that hold it below their first line; a line where
// such a range starts and goes on is a header.
void PlsqlSciLexer::updateFoldLevels(long firstLine, long lastLine)
{
    QsciScintilla &e = *editor();
    const int from = charOffsetFromPosition(e, e.SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine));
    const int to = charOffsetFromPosition(e, e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine));
    const std::vector<TextRange> &ranges = m_analysis.ranges();

    std::vector<std::pair<long, long>> spans; // first and last line of each folding range
    // Ranges that begin and end on the same line have nothing to fold and are left out.
    const auto add = [&](int r) {
        const TextRange &range = ranges[size_t(r)];
        if (!range.rule->folds)
            return;
        const long startLine = lineOf(e, range.startOffset);
        const long endLine = lineOf(e, m_analysis.rangeEndOffset(r));
        if (endLine > startLine)
            spans.emplace_back(startLine, endLine);
    };
    // Splits the ranges, ordered by start, into those starting at or before `from` and those
    // starting later.
    const auto startsAfter = std::upper_bound(ranges.begin(), ranges.end(), from,
                                              [](int offset, const TextRange &r) { return offset < r.startOffset; });
    // Ranges begun before the lines that still hold them are the last one's ancestors (or itself).
    for (int r = int(startsAfter - ranges.begin()) - 1; r >= 0; r = ranges[size_t(r)].parent) {
        // An ancestor that ended before `from` is passed over, but the walk goes on to its
        // parents, which may reach further.
        if (m_analysis.rangeEndOffset(r) >= from)
            add(r);
    }
    for (auto it = startsAfter; it != ranges.end() && it->startOffset <= to; ++it)
        add(int(it - ranges.begin()));

    const size_t count = size_t(lastLine - firstLine + 1);
    std::vector<int> depthChange(count + 1, 0);
    std::vector<bool> header(count, false);
    int depthBefore = 0;
    for (const auto &[startLine, endLine] : spans) {
        if (startLine >= firstLine && startLine <= lastLine)
            header[size_t(startLine - firstLine)] = true;
        const long inFrom = std::max(startLine + 1, firstLine);
        const long inTo = std::min(endLine, lastLine);
        if (inFrom > inTo)
            continue;
        // A range already open at the first line counts in the starting depth, since the loop
        // below does not apply entry 0.
        if (inFrom == firstLine)
            ++depthBefore;
        else
            ++depthChange[size_t(inFrom - firstLine)];
        --depthChange[size_t(inTo - firstLine + 1)];
    }
    int depth = depthBefore;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            depth += depthChange[i];
        int level = Sci::SC_FOLDLEVELBASE + depth;
        if (header[i])
            level |= Sci::SC_FOLDLEVELHEADERFLAG;
        const long line = firstLine + long(i);
        if (e.SendScintilla(Sci::SCI_GETFOLDLEVEL, line) != level)
            e.SendScintilla(Sci::SCI_SETFOLDLEVEL, line, long(level));
    }
}

// Returns the text of the first range that starts on the 0-based `line` and ends on a later one;
// an empty result tells the caller there is none.
QString PlsqlSciLexer::foldText(int line)
{
    QsciScintilla *e = editor();
    if (!e)
        return {};
    const long lineStart = e->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
    const long lineEnd = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, long(line));
    const int from = charOffsetFromPosition(*e, lineStart);
    const int to = charOffsetFromPosition(*e, lineEnd);
    const std::vector<TextRange> &ranges = m_analysis.ranges();
    auto it = std::lower_bound(ranges.begin(), ranges.end(), from,
                               [](const TextRange &r, int offset) { return r.startOffset < offset; });
    for (; it != ranges.end() && it->startOffset <= to; ++it) {
        if (it->rule->folds && lineOf(*e, m_analysis.rangeEndOffset(it->index)) > line)
            return m_analysis.displayText(it->index);
    }
    return {};
}
