/*
 * Extends the Scintilla widget with markers, named range styles, language switching and the extras
 * drawn from the PL/SQL analysis: current block, auto-close text, staples and routine separators.
 * setSyntaxLanguage decides whether that analysis exists; without it, or while a bulk edit
 * suspends it, those extras stay away. Edits that touch the hidden tail of a long line are caught
 * in cut, paste, removeSelectedText and the key handler, and go through LongLineTails first.
 * Offsets given in characters are converted to Scintilla's byte positions before use. Line numbers
 * are 1-based for bookmarks, breakpoints and the error line, but 0-based for line marks and folds.
 */
#include "platform/editor/SyntaxEditor.h"

#include "platform/editor/EditorLineStates.h"
#include "platform/editor/PlsqlSciLexer.h"
#include "platform/editor/plsql/PlsqlStaples.h"

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerxml.h>
#undef signals
#undef slots

#include <QKeyEvent>
#include <QPainter>

namespace {

using Sci = QsciScintillaBase;
using K = BlockRuleKind;

// Indicators the editor paints with (Scintilla leaves 8 and up to containers); the search marks
// take 14, a script window's editor events 18 to 21.
constexpr int kColorMarkIndicator = 8;
// This and the next indicator are set together; their lines at different heights make the double
// underline.
constexpr int kErrorLowerIndicator = 9;
constexpr int kErrorUpperIndicator = 10;
constexpr int kCurrentBlockBoxIndicator = 11;
constexpr int kCurrentBlockTextIndicator = 12;
constexpr int kRedLineIndicator = 13;
constexpr int kDebugLineTextIndicator = 17;
// The debugger's markers, beside the bookmarks, the breakpoint and the error line: a symbol and a
// line colour each mark; a breakpoint's symbol is the breakpoint marker's.
constexpr int kCurrentLineSymbol = 22;
// Scintilla's fold symbols take markers 25 to 31, so the numbers here have to stay below 25.
constexpr int kCurrentBreakpointSymbol = 23;
constexpr int kInactiveBreakpointSymbol = 24;
// Numbers other windows' editors use for their own marks (a SQL window's statement lines, the command
// window's last line); an editor that shows debugger marks has neither.
constexpr int kSettableLineSymbol = 20;
constexpr int kRefusedBreakpointSymbol = 21;
constexpr int kBlueLineMarker = 17;
constexpr int kRedLineMarker = 18;
constexpr int kSilverLineMarker = 19;
// One bit for each marker number, the form in which a margin's mask is given.
constexpr int kDebugSymbolMarkers = (1 << kCurrentLineSymbol) | (1 << kCurrentBreakpointSymbol) | (1 << kInactiveBreakpointSymbol);

struct RangeStyle
{
    const char *name;
    std::initializer_list<int> indicators;
};

// `SyntStyles1`: the styles windows put on ranges by name.
const RangeStyle kRangeStyles[] = {
    {"StyleColorMark", {kColorMarkIndicator}},                        // yellow background
    {"StyleSQLTextError", {kErrorLowerIndicator, kErrorUpperIndicator}}, // double red underline
    {"StyleRedLine", {kRedLineIndicator}},                               // red text
};

// Compares names exactly, case included. The result points into the constant table and stays
// valid; nullptr means an unknown name.
const RangeStyle *rangeStyle(const QString &name)
{
    for (const RangeStyle &style : kRangeStyles) {
        if (name == QLatin1String(style.name))
            return &style;
    }
    return nullptr;
}

// With no keyword case given, or with Upper, Toggle or Unchanged, the text comes back as the rule
// spells it.
QString withKeywordCase(const QString &text, std::optional<KeywordCase> keywordCase)
{
    switch (keywordCase.value_or(KeywordCase::Upper)) {
    case KeywordCase::Lower: return text.toLower();
    case KeywordCase::Capitalize: {
        QString result = text.toLower();
        for (qsizetype i = 0; i < result.size(); ++i) {
            // A letter is raised when no letter stands before it, so "END LOOP;" becomes "End
            // Loop;" and an underscore also starts a new word.
            if (result[i].isLetter() && (i == 0 || !result[i - 1].isLetter()))
                result[i] = result[i].toUpper();
        }
        return result;
    }
    default: return text;
    }
}

} // namespace

// Expects the extension without its dot, in either case; what is not listed gets no highlighting.
SyntaxLanguage syntaxLanguageForExtension(QStringView extension)
{
    const QString ext = extension.toString().toLower();
    if (ext == u"sql" || ext == u"pck")
        return SyntaxLanguage::Plsql;
    if (ext == u"java" || ext == u"jav" || ext == u"groovy")
        return SyntaxLanguage::Java;
    if (ext == u"xml")
        return SyntaxLanguage::Xml;
    if (ext == u"html" || ext == u"htm")
        return SyntaxLanguage::Html;
    return SyntaxLanguage::None;
}

SyntaxEditor::SyntaxEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    // Has Scintilla keep UTF-16 counts by line, so that offsets and byte positions can be
    // converted without counting from the start of the text.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    setUpMargins();
    setUpIndicators();
    setBraceMatching(SloppyBraceMatch);
    setMatchedBraceBackgroundColor(LexerLook::kMoneyGreen);
    setUnmatchedBraceForegroundColor(Qt::red);

    // Scrolling alone also raises this notice; the block around the caret can change only with the
    // text or the selection.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION))
            updateCurrentBlock();
    });
    // With CR LF line ends the notice comes once for each character, so waiting for the line feed
    // acts once, when the line end is complete.
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        if (character == '\n')
            insertAutoCloseText();
    });
    connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == kFoldMargin)
            toggleFoldAt(line);
    });
    connect(this, &QsciScintilla::textChanged, this, &SyntaxEditor::syncSelectionState);
}

void SyntaxEditor::syncSelectionState()
{
    // Typing over a selection empties it without Scintilla's selection notice, so the flag that
    // hasSelectedText() and selectedText() read would still claim the old selection.
    const bool selected = SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
    // QsciScintilla keeps its flag by listening to this signal, so emitting it corrects the flag.
    // The comparison keeps ordinary typing from raising a selection change each time.
    if (selected != hasSelectedText())
        Q_EMIT QSCN_SELCHANGED(selected);
}

SyntaxEditor::~SyntaxEditor() = default;

// Margin 0 holds the line numbers and is made as wide as five digits; its width is also the only
// record of whether it is shown.
void SyntaxEditor::setGutterVisible(bool visible)
{
    setMarginLineNumbers(0, visible);
    setMarginWidth(0, visible ? QStringLiteral("00000") : QString());
}

bool SyntaxEditor::isGutterVisible() const
{
    return marginWidth(0) > 0;
}

void SyntaxEditor::setUpMargins()
{
    // Bookmarks 0 to 9 show their digit; a breakpoint is a red circle.
    for (int number = 0; number < 10; ++number)
        markerDefine(char('0' + number), number);
    markerDefine(QsciScintilla::Circle, kBreakpointMarker);
    setMarkerBackgroundColor(Qt::red, kBreakpointMarker);
    markerDefine(QsciScintilla::Background, kErrorLineMarker);
    setMarkerBackgroundColor(Qt::yellow, kErrorLineMarker);
    setMarginType(kSymbolMargin, SymbolMargin);
    // (1 << (n + 1)) - 1 sets bits 0 to n, which takes in the bookmarks and the breakpoint. A
    // marker in no margin's mask colours the line's text area instead, so a background marker must
    // not be added here.
    setMarginMarkerMask(kSymbolMargin, ((1 << (kBreakpointMarker + 1)) - 1) | kDebugSymbolMarkers);
    setMarginWidth(kSymbolMargin, 16);
    setMarginSensitivity(kSymbolMargin, true);

    // Folding is ours: the folded header shows the range's text ("( ... )").
    SendScintilla(SCI_SETMARGINTYPEN, kFoldMargin, long(SC_MARGIN_SYMBOL));
    SendScintilla(SCI_SETMARGINMASKN, kFoldMargin, long(SC_MASK_FOLDERS));
    setMarginWidth(kFoldMargin, 14);
    setMarginSensitivity(kFoldMargin, true);
    const std::pair<int, int> folders[] = {
        {SC_MARKNUM_FOLDEROPEN, SC_MARK_BOXMINUS}, {SC_MARKNUM_FOLDER, SC_MARK_BOXPLUS},
        {SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE}, {SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER},
        {SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED}, {SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED},
        {SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER}};
    for (const auto &[number, symbol] : folders) {
        SendScintilla(SCI_MARKERDEFINE, number, long(symbol));
        SendScintilla(SCI_MARKERSETFORE, number, QColor(Qt::white));
        SendScintilla(SCI_MARKERSETBACK, number, QColor(Qt::gray));
    }
    // Lets Scintilla unfold lines when an edit takes away their fold header; they would otherwise
    // stay hidden with nothing to click.
    SendScintilla(SCI_SETAUTOMATICFOLD, long(SC_AUTOMATICFOLD_CHANGE));
    SendScintilla(SCI_FOLDDISPLAYTEXTSETSTYLE, long(SC_FOLDDISPLAYTEXT_BOXED));
}

// Creates the line states on the first call and does nothing on later ones. Until then, resetting
// and saving them have no effect and setText takes the plain path.
void SyntaxEditor::showLineStates()
{
    if (!m_lineStates)
        m_lineStates = new EditorLineStates(*this);
}

void SyntaxEditor::resetLineStates()
{
    if (m_lineStates)
        m_lineStates->reset();
}

void SyntaxEditor::saveLineStates()
{
    if (m_lineStates)
        m_lineStates->save();
}

void SyntaxEditor::setText(const QString &text)
{
    if (!m_lineStates) {
        QsciScintilla::setText(text);
        return;
    }
    // Tracking is off while the text is replaced, so that the load itself is not followed as an
    // edit; the reset then starts the states from the new text.
    m_lineStates->setTracking(false);
    QsciScintilla::setText(text);
    m_lineStates->setTracking(true);
    m_lineStates->reset();
}

// Sets only how the indicators look, not where they are, so it can run again after a lexer change
// without losing marks in the text.
void SyntaxEditor::setUpIndicators()
{
    const auto define = [this](int indicator, int style, const QColor &color, bool under) {
        SendScintilla(SCI_INDICSETSTYLE, indicator, long(style));
        SendScintilla(SCI_INDICSETFORE, indicator, color);
        // An indicator drawn under the text can be opaque, as the yellow and green boxes are, and
        // still leave the letters readable.
        SendScintilla(SCI_INDICSETUNDER, indicator, long(under));
    };
    define(kColorMarkIndicator, INDIC_FULLBOX, Qt::yellow, true);
    SendScintilla(SCI_INDICSETALPHA, kColorMarkIndicator, 255L);
    define(kErrorLowerIndicator, INDIC_PLAIN, Qt::red, false);
    define(kErrorUpperIndicator, INDIC_COMPOSITIONTHIN, Qt::red, false);
    define(kCurrentBlockBoxIndicator, INDIC_STRAIGHTBOX, LexerLook::kMoneyGreen, true);
    SendScintilla(SCI_INDICSETALPHA, kCurrentBlockBoxIndicator, 255L);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kCurrentBlockBoxIndicator, 255L);
    define(kCurrentBlockTextIndicator, INDIC_TEXTFORE, Qt::blue, false);
    define(kRedLineIndicator, INDIC_TEXTFORE, Qt::red, false);
}

// Replaces the lexer, and with it the analysis, so pointers taken from analysis() or
// longLineTails() before this call are no longer valid. PL/SQL without a definition counts as no
// language.
void SyntaxEditor::setSyntaxLanguage(SyntaxLanguage language, PlsqlLexerDefinition *definition)
{
    if (language == SyntaxLanguage::Plsql && !definition)
        language = SyntaxLanguage::None;
    QsciLexer *old = lexer();
    // Read before the switch, so that the new lexer starts with the font the editor has now.
    const QFont font = this->font();
    QsciLexer *next = nullptr;
    // Cleared before anything is replaced; for the other languages it stays null, which is how the
    // PL/SQL extras know to keep out.
    m_plsqlLexer = nullptr;
    switch (language) {
    case SyntaxLanguage::Plsql:
        next = m_plsqlLexer = new PlsqlSciLexer(*definition, this);
        break;
    case SyntaxLanguage::Java: next = new QsciLexerJava(this); break;
    case SyntaxLanguage::Xml: next = new QsciLexerXML(this); break;
    case SyntaxLanguage::Html: next = new QsciLexerHTML(this); break;
    case SyntaxLanguage::None: break;
    }
    if (next)
        next->setFont(font);
    setLexer(next);
    // Deleted only after setLexer has detached the editor from it. With no earlier lexer this is a
    // null pointer, which delete accepts.
    delete old;
    m_language = language;
    // A lexer's styles replace the current-block look; define it again.
    setUpIndicators();
    applyMarkedBlockStyle();
}

// The PL/SQL look marks a selection as highlighted text on navy; other languages keep the platform's.
void SyntaxEditor::applyMarkedBlockStyle()
{
    if (m_language == SyntaxLanguage::Plsql) {
        setSelectionBackgroundColor(LexerLook::kNavy);
        setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    } else {
        resetSelectionBackgroundColor();
        resetSelectionForegroundColor();
    }
}

// Null for a language other than PL/SQL, so callers have to check it.
PlsqlAnalysis *SyntaxEditor::analysis() const
{
    return m_plsqlLexer ? &m_plsqlLexer->analysis() : nullptr;
}

int SyntaxEditor::caretOffset() const
{
    return charOffsetFromPosition(*this, SendScintilla(SCI_GETCURRENTPOS));
}

// Also drops the selection and scrolls the caret into view, as SCI_GOTOPOS does.
void SyntaxEditor::setCaretOffset(int offset)
{
    SendScintilla(SCI_GOTOPOS, positionFromCharOffset(*this, offset));
}

LineColumn SyntaxEditor::caretLineColumn() const
{
    return lineColumnFromCharOffset(*this, caretOffset());
}

QStringList SyntaxEditor::rangeStyleNames()
{
    QStringList names;
    for (const RangeStyle &style : kRangeStyles)
        names.append(QString::fromLatin1(style.name));
    return names;
}

void SyntaxEditor::applyRangeStyle(const QString &styleName, int fromOffset, int toOffset)
{
    // Tested before the conversion, so an unknown style or an empty range costs no position
    // lookups.
    if (!rangeStyle(styleName) || toOffset <= fromOffset)
        return;
    applyRangeStyleAt(styleName, positionFromCharOffset(*this, fromOffset), positionFromCharOffset(*this, toOffset));
}

void SyntaxEditor::applyRangeStyleAt(const QString &styleName, long fromPosition, long toPosition)
{
    const RangeStyle *style = rangeStyle(styleName);
    if (!style || toPosition <= fromPosition)
        return;
    for (int indicator : style->indicators) {
        // Fill and clear act on the current indicator, so it has to be chosen anew for each one.
        // The fill takes a length, not an end position.
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORFILLRANGE, fromPosition, toPosition - fromPosition);
    }
}

void SyntaxEditor::clearRangeStyle(const QString &styleName)
{
    const RangeStyle *style = rangeStyle(styleName);
    if (!style)
        return;
    for (int indicator : style->indicators) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
    }
}

bool SyntaxEditor::hasRangeStyle(const QString &styleName, int offset) const
{
    const RangeStyle *style = rangeStyle(styleName);
    // The indicators of a style are set and cleared together, so asking the first one is enough.
    return style
        && SendScintilla(SCI_INDICATORVALUEAT, *style->indicators.begin(), positionFromCharOffset(*this, offset)) != 0;
}

// Each number marks one line at most: setting it again moves the bookmark. `line` is 1-based,
// Scintilla's lines are 0-based.
void SyntaxEditor::setBookmark(int number, int line)
{
    if (number < 0 || number > 9)
        return;
    clearBookmark(number);
    markerAdd(line - 1, number);
}

void SyntaxEditor::clearBookmark(int number)
{
    if (number >= 0 && number <= 9)
        markerDeleteAll(number);
}

int SyntaxEditor::bookmarkLine(int number) const
{
    return number < 0 || number > 9 ? -1 : firstMarkerLine(number);
}

// Searches from the top for the marker's bit and returns a 1-based line, or -1 when no line has
// it.
int SyntaxEditor::firstMarkerLine(int marker) const
{
    const long line = SendScintilla(SCI_MARKERNEXT, 0L, long(1 << marker));
    return line < 0 ? -1 : int(line) + 1;
}

void SyntaxEditor::setBreakpoint(int line, bool on)
{
    // Scintilla can hold the same marker on a line more than once and deletes one copy at a time,
    // so a second copy would outlive switching the breakpoint off.
    if (on && !hasBreakpoint(line))
        markerAdd(line - 1, kBreakpointMarker);
    else if (!on)
        markerDelete(line - 1, kBreakpointMarker);
}

namespace {

// The markers and text colour that make up one mark; a `line` of -1 means the mark has a symbol
// but no line colour.
struct LineMarkLook
{
    int symbol;
    int line;
    bool whiteText;
};

LineMarkLook lookOf(SyntaxEditor::LineMark mark)
{
    using LineMark = SyntaxEditor::LineMark;
    switch (mark) {
    case LineMark::CurrentLine: return {kCurrentLineSymbol, kBlueLineMarker, true};
    case LineMark::CurrentBreakpointLine: return {kCurrentBreakpointSymbol, kRedLineMarker, true};
    // Shares the plain breakpoint's symbol, so only the red line tells the two apart.
    case LineMark::BreakpointLine: return {SyntaxEditor::kBreakpointMarker, kRedLineMarker, true};
    case LineMark::InactiveBreakpointLine: return {kInactiveBreakpointSymbol, kSilverLineMarker, false};
    case LineMark::RefusedBreakpointLine: return {kRefusedBreakpointSymbol, kSilverLineMarker, false};
    case LineMark::SettableLine: return {kSettableLineSymbol, -1, false};
    case LineMark::None: break;
    }
    return {-1, -1, false};
}

// None is left out because it has no markers: its symbol of -1 could not be used as a shift count
// in lineMark().
constexpr SyntaxEditor::LineMark kLineMarks[] = {
    SyntaxEditor::LineMark::SettableLine,   SyntaxEditor::LineMark::CurrentLine,
    SyntaxEditor::LineMark::CurrentBreakpointLine, SyntaxEditor::LineMark::BreakpointLine,
    SyntaxEditor::LineMark::InactiveBreakpointLine, SyntaxEditor::LineMark::RefusedBreakpointLine};

} // namespace

// Runs once, on the first use of a mark, because an editor that shows none may use some of these
// numbers for other things.
void SyntaxEditor::defineLineMarks()
{
    if (m_lineMarksDefined)
        return;
    m_lineMarksDefined = true;
    markerDefine(QsciScintilla::RightArrow, kCurrentLineSymbol);
    setMarkerBackgroundColor(QColor(0, 0, 225), kCurrentLineSymbol);
    markerDefine(QsciScintilla::Circle, kCurrentBreakpointSymbol);
    setMarkerBackgroundColor(Qt::red, kCurrentBreakpointSymbol);
    markerDefine(QsciScintilla::Circle, kInactiveBreakpointSymbol);
    setMarkerBackgroundColor(QColor(192, 192, 192), kInactiveBreakpointSymbol);
    markerDefine(QsciScintilla::Circle, kRefusedBreakpointSymbol);
    setMarkerBackgroundColor(QColor(128, 128, 128), kRefusedBreakpointSymbol);
    markerDefine(QsciScintilla::SmallRectangle, kSettableLineSymbol);
    setMarkerBackgroundColor(QColor(0, 0, 225), kSettableLineSymbol);
    // Adds to the mask already set, so the bookmarks, the breakpoint and the other debugger
    // symbols keep showing in the margin.
    setMarginMarkerMask(kSymbolMargin, marginMarkerMask(kSymbolMargin) | (1 << kSettableLineSymbol) | (1 << kRefusedBreakpointSymbol));
    const std::pair<int, QColor> lines[] = {
        {kBlueLineMarker, QColor(0, 0, 225)}, {kRedLineMarker, QColor(Qt::red)}, {kSilverLineMarker, QColor(192, 192, 192)}};
    for (const auto &[marker, color] : lines) {
        markerDefine(QsciScintilla::Background, marker);
        setMarkerBackgroundColor(color, marker);
    }
    SendScintilla(SCI_INDICSETSTYLE, kDebugLineTextIndicator, long(INDIC_TEXTFORE));
    SendScintilla(SCI_INDICSETFORE, kDebugLineTextIndicator, QColor(Qt::white));
}

void SyntaxEditor::setLineMarkImage(LineMark mark, const QPixmap &image)
{
    // The built-in symbols have to be defined first; done later, they would replace the image.
    defineLineMarks();
    if (mark != LineMark::None)
        markerDefine(image, lookOf(mark).symbol);
}

void SyntaxEditor::setLineMark(int line, LineMark mark)
{
    // A mark kept for a line the text no longer has is not drawn.
    if (line < 0 || line >= lines())
        return;
    defineLineMarks();
    const long start = positionFromLineIndex(line, 0);
    // The length leaves out the line end and is 0 for an empty line, which then gets its markers
    // but no white text.
    const long length = SendScintilla(SCI_GETLINEENDPOSITION, long(line)) - start;
    SendScintilla(SCI_SETINDICATORCURRENT, kDebugLineTextIndicator);
    // White text comes only with a mark, so an unmarked line (most lines of a repaint after a clear)
    // has nothing to take off.
    if (markersAtLine(line) != 0) {
        // Takes off the markers of all kinds, not just those of the mark found, so marks never
        // pile up on a line. The breakpoint symbol is among them, so a breakpoint on this line
        // goes as well.
        for (const LineMark each : kLineMarks) {
            markerDelete(line, lookOf(each).symbol);
            if (lookOf(each).line >= 0)
                markerDelete(line, lookOf(each).line);
        }
        SendScintilla(SCI_INDICATORCLEARRANGE, start, length);
    }
    if (mark == LineMark::None)
        return;
    const LineMarkLook look = lookOf(mark);
    markerAdd(line, look.symbol);
    if (look.line >= 0)
        markerAdd(line, look.line);
    if (look.whiteText)
        SendScintilla(SCI_INDICATORFILLRANGE, start, length);
}

SyntaxEditor::LineMark SyntaxEditor::lineMark(int line) const
{
    const unsigned markers = markersAtLine(line);
    for (const LineMark mark : kLineMarks) {
        const LineMarkLook look = lookOf(mark);
        // A mark counts only when its symbol and its line colour are both there. A line with
        // markers 22 and 17 is the current line; one with only the breakpoint symbol gives None.
        if ((markers & (1u << look.symbol)) && (look.line < 0 || (markers & (1u << look.line))))
            return mark;
    }
    return LineMark::None;
}

// Clears by marker number over the whole document, which also removes the breakpoint symbols, then
// takes the white text off everywhere.
void SyntaxEditor::clearLineMarks()
{
    for (const LineMark mark : kLineMarks) {
        markerDeleteAll(lookOf(mark).symbol);
        if (lookOf(mark).line >= 0)
            markerDeleteAll(lookOf(mark).line);
    }
    SendScintilla(SCI_SETINDICATORCURRENT, kDebugLineTextIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
}

// At most one error line exists. A number outside the text, such as 0, only removes the old mark.
void SyntaxEditor::setErrorLine(int line)
{
    markerDeleteAll(kErrorLineMarker);
    if (line >= 1 && line <= lines())
        markerAdd(line - 1, kErrorLineMarker);
}

int SyntaxEditor::errorLine() const
{
    return firstMarkerLine(kErrorLineMarker);
}

bool SyntaxEditor::hasBreakpoint(int line) const
{
    return (markersAtLine(line - 1) & (1 << kBreakpointMarker)) != 0;
}

QList<int> SyntaxEditor::breakpointLines() const
{
    QList<int> lines;
    // SCI_MARKERNEXT includes the line it starts from, so the search has to go on one line further
    // or it would find the same line for ever. The lines come out in ascending order.
    for (long line = SendScintilla(SCI_MARKERNEXT, 0L, long(1 << kBreakpointMarker)); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, line + 1, long(1 << kBreakpointMarker)))
        lines.append(int(line) + 1);
    return lines;
}

void SyntaxEditor::showCallTip(int offset, const QString &text)
{
    // Held in a variable so that the bytes live as long as the call that reads them.
    const QByteArray bytes = editorBytes(*this, text);
    SendScintilla(SCI_CALLTIPSHOW, uintptr_t(positionFromCharOffset(*this, offset)), bytes.constData());
}

// Gives the editor a new document that keeps no style bytes, which saves memory on large texts but
// rules out highlighting. The new document is empty, so call this before loading text.
void SyntaxEditor::useUnstyledDocument()
{
    // Code page, line ends, tab width and read-only state belong to the document, so they are read
    // from the old one and put back on the new one.
    const long codePage = SendScintilla(SCI_GETCODEPAGE);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    const bool readOnly = isReadOnly();
    const long document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document); // the editor holds it now
    SendScintilla(SCI_SETCODEPAGE, codePage);
    SendScintilla(SCI_SETEOLMODE, eolMode);
    SendScintilla(SCI_SETTABWIDTH, tabWidth);
    setReadOnly(readOnly);
}

// Calls can be nested; only the outermost one suspends the analysis, and each needs its
// endBulkEdit.
void SyntaxEditor::beginBulkEdit()
{
    if (m_bulkEdits++ == 0 && analysis())
        analysis()->suspend();
}

void SyntaxEditor::endBulkEdit()
{
    // An end without a begin is ignored, and an inner end only lowers the count.
    if (m_bulkEdits == 0 || --m_bulkEdits > 0)
        return;
    if (analysis()) {
        // Has to come before the restyle, because the lexer styles nothing while the analysis is
        // suspended.
        analysis()->resume();
        // One restyle of what is unstyled, as far as the window shows.
        const long lastVisible = SendScintilla(SCI_DOCLINEFROMVISIBLE,
                                               SendScintilla(SCI_GETFIRSTVISIBLELINE) + SendScintilla(SCI_LINESONSCREEN));
        SendScintilla(SCI_COLOURISE, SendScintilla(SCI_GETENDSTYLED), SendScintilla(SCI_GETLINEENDPOSITION, lastVisible));
        updateCurrentBlock();
    }
    // Announces the caret's final place once, even if it has not moved.
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    Q_EMIT cursorPositionChanged(line, index);
}

LongLineTails *SyntaxEditor::longLineTails() const
{
    return m_plsqlLexer ? &m_plsqlLexer->longLines() : nullptr;
}

// Runs an edit that replaces the selection. If the selection holds hidden text, it is removed
// first, so the edit finds an empty selection and only adds its text.
void SyntaxEditor::replacingSelection(const std::function<void()> &edit)
{
    LongLineTails *tails = longLineTails();
    if (!tails || !tails->selectionHoldsHidden()) {
        edit();
        return;
    }
    // Groups the removal and the edit, so that a single undo brings back the old text.
    SendScintilla(SCI_BEGINUNDOACTION);
    tails->removeSelectionHoldingHidden();
    edit();
    SendScintilla(SCI_ENDUNDOACTION);
}

void SyntaxEditor::cut()
{
    LongLineTails *tails = longLineTails();
    if (!tails || !tails->selectionHoldsHidden()) {
        QsciScintilla::cut();
        return;
    }
    // The copy has to come first, since the removal leaves no selection to copy from.
    copy();
    tails->removeSelectionHoldingHidden();
}

void SyntaxEditor::paste()
{
    replacingSelection([this] { QsciScintilla::paste(); });
}

void SyntaxEditor::removeSelectedText()
{
    replacingSelection([this] { QsciScintilla::removeSelectedText(); });
}

// Scintilla refuses the user's edits of hidden text (LongLineTails); keys that would delete some
// delete it here, keys that type over a selection holding some type over all of it.
void SyntaxEditor::keyPressEvent(QKeyEvent *event)
{
    LongLineTails *tails = longLineTails();
    if (!tails) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    // Keys of the number pad carry a modifier of their own; without it, the pad's Delete acts like
    // the ordinary one.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is allowed, because capitals are typed with it.
    const bool plain = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    // Shift+Delete cuts.
    const bool erasing = modifiers == Qt::NoModifier && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete);
    // The selection is tried first and the single character only if that removed nothing. When
    // both report false no hidden text was involved, and the key goes on to Scintilla below.
    if (erasing && (tails->removeSelectionHoldingHidden() || tails->removeHiddenCharacter(event->key() == Qt::Key_Backspace)))
        return;
    if (event->matches(QKeySequence::Cut) && tails->selectionHoldsHidden()) {
        cut();
        return;
    }
    const QString typed = event->text();
    // Keys that put text in: printable characters, Tab and Return. Escape (0x1B) falls below the
    // space and DEL (0x7F) is excluded by name, so neither removes the selection.
    const bool typing = plain && !typed.isEmpty() && (typed.front() >= u' ' || typed.front() == u'\t' || typed.front() == u'\r')
                        && typed.front() != QChar(0x7f);
    if (typing || event->matches(QKeySequence::Paste))
        replacingSelection([this, event] { QsciScintilla::keyPressEvent(event); });
    else
        QsciScintilla::keyPressEvent(event);
}

// `line` is 0-based, as the margin click reports it. Lines that are no fold header are ignored.
void SyntaxEditor::toggleFoldAt(int line)
{
    if (!(SendScintilla(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG))
        return;
    const QString text = m_plsqlLexer ? m_plsqlLexer->foldText(line) : QString();
    // Without a text to show, as with the other languages' lexers, the fold is toggled plainly.
    if (text.isEmpty()) {
        SendScintilla(SCI_TOGGLEFOLD, line);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_TOGGLEFOLDSHOWTEXT, uintptr_t(line), bytes.constData());
}

// The innermost block with a current-block look around the caret: its first and last tokens are
// boxed.
void SyntaxEditor::updateCurrentBlock()
{
    // The old marks go before any of the early returns, so a block the caret has left does not
    // stay boxed when there is no new one or the analysis is suspended.
    const long length = SendScintilla(SCI_GETLENGTH);
    for (int indicator : {kCurrentBlockBoxIndicator, kCurrentBlockTextIndicator}) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, length);
    }
    PlsqlAnalysis *analysis = this->analysis();
    if (!analysis || analysis->isSuspended())
        return;
    // Only rules with the `currentBlock` setting count, so a nested range without it is passed
    // over in favour of one further out.
    const int range = analysis->nearestRange(caretOffset(), [](const BlockRule &rule) { return rule.currentBlock; });
    if (range < 0)
        return;
    const TextRange &block = analysis->ranges()[size_t(range)];
    const auto mark = [this, analysis](int token) {
        const PlsqlToken &t = analysis->tokens()[size_t(token)];
        const long from = positionFromCharOffset(*this, t.start);
        const long to = positionFromCharOffset(*this, t.end());
        for (int indicator : {kCurrentBlockBoxIndicator, kCurrentBlockTextIndicator}) {
            SendScintilla(SCI_SETINDICATORCURRENT, indicator);
            SendScintilla(SCI_INDICATORFILLRANGE, from, to - from);
        }
    };
    mark(block.firstToken);
    // An open block has no closing token yet, and a block of a single token is already marked.
    if (!block.isOpen() && block.lastToken != block.firstToken)
        mark(block.lastToken);
}

// Enter after a line that opened a block with an auto-close text: the text goes below the caret,
// at the opening line's indentation.
void SyntaxEditor::insertAutoCloseText()
{
    PlsqlAnalysis *analysis = this->analysis();
    if (!analysis || analysis->isSuspended())
        return;
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    if (line == 0)
        return;
    const int openingLineStart = charOffsetFromLineColumn(*this, {line, 1}); // 1-based: the line before

    const int caret = caretOffset();
    const std::vector<TextRange> &ranges = analysis->ranges();
    // Goes backwards from the range that starts last, so the innermost open block on the line
    // above wins. The search ends at the first range that starts before that line.
    for (auto it = ranges.rbegin(); it != ranges.rend() && it->startOffset >= openingLineStart; ++it) {
        if (!it->isOpen() || it->rule->autoCloseText.isEmpty() || it->startOffset >= caret)
            continue;
        // The indentation is counted in columns, so a line indented with tabs gets the same width
        // in spaces.
        const QString indentation(SendScintilla(SCI_GETLINEINDENTATION, long(line - 1)), u' ');
        const QString text = u'\n' + indentation
            + withKeywordCase(it->rule->autoCloseText, m_plsqlLexer->definition().keywordCase());
        const QByteArray bytes = editorBytes(*this, text);
        // Inserted at the end of the caret's line. Scintilla moves the caret only for text
        // inserted before it, so it stays on the new line, ready for the block's body.
        SendScintilla(SCI_INSERTTEXT, SendScintilla(SCI_GETLINEENDPOSITION, long(line)), bytes.constData());
        return;
    }
}

// The sum of the margins is the x position in the viewport where the text area begins.
int SyntaxEditor::marginsWidth() const
{
    int width = 0;
    for (int margin = 0; margin < margins(); ++margin)
        width += marginWidth(margin);
    return width;
}

// Returns character offsets, with one line more than the screen holds to cover a line shown in
// part. Lines folded away in between fall inside the range, so the painters check visibility
// themselves.
std::pair<int, int> SyntaxEditor::visibleCharRange()
{
    const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long firstLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
    const long lastLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + SendScintilla(SCI_LINESONSCREEN) + 1);
    return {charOffsetFromPosition(*this, SendScintilla(SCI_POSITIONFROMLINE, firstLine)),
            charOffsetFromPosition(*this, SendScintilla(SCI_GETLINEENDPOSITION, lastLine))};
}

void SyntaxEditor::paintEvent(QPaintEvent *event)
{
    // The text has to be painted first, or it would cover the separators and staples.
    QsciScintilla::paintEvent(event);
    paintFunctionSeparators();
    paintBlockStaples();
}

// Each staple runs from a block's first line down to its last.
void SyntaxEditor::paintBlockStaples()
{
    PlsqlAnalysis *analysis = this->analysis();
    if (!analysis || analysis->isSuspended() || !analysis->isComplete())
        return;
    const auto [from, to] = visibleCharRange();
    const std::vector<BlockStaple> staples = blockStaples(*analysis, from, to);
    if (staples.empty())
        return;
    // Half the width of an "m", but at least 3 pixels: a width of 8 gives 4, a width of 5 gives 3.
    const int tick = std::max(3, int(SendScintilla(SCI_TEXTWIDTH, long(STYLE_DEFAULT), "m")) / 2);
    QPainter painter(viewport());
    // Keeps the staples off the margins when the text is scrolled sideways.
    painter.setClipRect(QRect(marginsWidth(), 0, viewport()->width(), viewport()->height()));
    for (const BlockStaple &staple : staples) {
        const long start = positionFromCharOffset(*this, staple.startOffset);
        const long startLine = SendScintilla(SCI_LINEFROMPOSITION, start);
        const long endLine = SendScintilla(SCI_LINEFROMPOSITION, positionFromCharOffset(*this, staple.endOffset));
        // Skips blocks that fit on one line and those whose first or last line is folded away.
        if (endLine <= startLine || !SendScintilla(SCI_GETLINEVISIBLE, startLine) || !SendScintilla(SCI_GETLINEVISIBLE, endLine))
            continue;
        // Under the first letter of the line (a FOR ... LOOP block starts at LOOP, far right).
        const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0L, SendScintilla(SCI_GETLINEINDENTPOSITION, startLine))) + 1;
        const int top = int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, start)) + int(SendScintilla(SCI_TEXTHEIGHT, startLine)) - 2;
        const int bottom = int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, SendScintilla(SCI_POSITIONFROMLINE, endLine)))
            + int(SendScintilla(SCI_TEXTHEIGHT, endLine)) / 2;
        QPen pen(staple.color);
        pen.setWidth(staple.width);
        painter.setPen(pen);
        painter.drawLine(x, top, x, bottom);
        painter.drawLine(x, bottom, x + tick, bottom);
    }
}

// A line above each routine of a package body, in the separator rule's pen.
void SyntaxEditor::paintFunctionSeparators()
{
    PlsqlAnalysis *analysis = this->analysis();
    if (!analysis || analysis->isSuspended() || !analysis->isComplete())
        return;
    const BlockRule &rule = m_plsqlLexer->definition().rule(K::FunctionSeparator);
    if (!rule.enabled)
        return;
    const auto [from, to] = visibleCharRange();
    const std::vector<TextRange> &ranges = analysis->ranges();
    // Ranges are ordered by where they start, so the search jumps to the first one in view and the
    // loop can stop at the first one past it.
    auto it = std::lower_bound(ranges.begin(), ranges.end(), from,
                               [](const TextRange &r, int offset) { return r.startOffset < offset; });
    QPainter painter(viewport());
    // A rule without a valid colour of its own is drawn in the standard grey.
    QPen pen(rule.pen.color.isValid() ? rule.pen.color : LexerLook::kSeparatorGrey);
    pen.setWidth(rule.pen.width);
    pen.setStyle(rule.pen.style);
    painter.setPen(pen);
    const int left = 0;
    const int right = viewport()->width();
    for (; it != ranges.end() && it->startOffset <= to; ++it) {
        if (it->rule->kind != K::FunctionSeparator)
            continue;
        const long position = positionFromCharOffset(*this, it->startOffset);
        const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
        if (!SendScintilla(SCI_GETLINEVISIBLE, line))
            continue;
        // Measured at the start of the line rather than at the routine itself, which gives the
        // line's top edge across the full width.
        const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, SendScintilla(SCI_POSITIONFROMLINE, line)));
        painter.drawLine(left, y, right, y);
    }
}
