#pragma once

#include "platform/editor/EditorBytes.h"
#include "platform/editor/Scintilla.h"

#include <functional>

class EditorLineStates;
class LongLineTails;
class PlsqlAnalysis;
class PlsqlLexerDefinition;
class PlsqlSciLexer;

// The highlighting an editor shows.
enum class SyntaxLanguage { None, Plsql, Java, Xml, Html };

// By file extension without the dot: "sql", "pck" PL/SQL; "java", "jav", "groovy" Java; "xml";
// "html", "htm". Anything else None.
SyntaxLanguage syntaxLanguageForExtension(QStringView extension);

// The editor every SQL and PL/SQL editor of the program is. On top of QScintilla it offers what the
// program's windows work with, all in character offsets (see EditorBytes.h for the conversion):
// - highlighting, folding and the analysis of the shared PL/SQL lexer definition, or a stock lexer;
// - the current-block highlight, matching parentheses, separator lines above the routines of a
//   package body, and the auto-close text of a block opened on the line just ended;
// - range styles by name (`SyntStyles1`: "StyleColorMark", "StyleSQLTextError");
// - bookmarks 0 to 9 and breakpoints in the symbol margin; call tips;
// - bulk edits that analyse and restyle once at their end; the caret's watchers skip them and
//   hear of the caret once when they end.
// The plug-ins of platform/editor (auto-replace, key mapping, parameter hint, macro recorder) attach
// to it as to any QsciScintilla.
class SyntaxEditor : public QsciScintilla
{
    Q_OBJECT

public:
    static constexpr int kSymbolMargin = 1;
    static constexpr int kFoldMargin = 2;
    static constexpr int kBreakpointMarker = 10;
    static constexpr int kErrorLineMarker = 11;

    // A debugger's gutter marks, at most one a line: a code line where a breakpoint may be set (its
    // image only), the line where the program stopped (white on dark blue), that line when a
    // breakpoint stops it there too and a line whose breakpoint stops it (white on red), and a line
    // whose breakpoint is disabled or was refused (silver, each its own image). Each shows its image
    // in the symbol margin: a plain symbol until setLineMarkImage gives it one.
    enum class LineMark {
        None,
        SettableLine,
        CurrentLine,
        CurrentBreakpointLine,
        BreakpointLine,
        InactiveBreakpointLine,
        RefusedBreakpointLine
    };

    explicit SyntaxEditor(QWidget *parent = nullptr);
    ~SyntaxEditor() override;

    // `definition` is needed for PL/SQL and must outlive the editor's use of it.
    void setSyntaxLanguage(SyntaxLanguage language, PlsqlLexerDefinition *definition = nullptr);
    SyntaxLanguage syntaxLanguage() const { return m_language; }
    // The PL/SQL analysis of the text; nullptr under any other highlighting.
    PlsqlAnalysis *analysis() const;

    int caretOffset() const;
    void setCaretOffset(int offset);
    LineColumn caretLineColumn() const;

    // Range styles of `SyntStyles1`; an unknown name is ignored.
    static QStringList rangeStyleNames();
    void applyRangeStyle(const QString &styleName, int fromOffset, int toOffset);
    // The same between byte positions, for callers that have them: no conversion.
    void applyRangeStyleAt(const QString &styleName, long fromPosition, long toPosition);
    void clearRangeStyle(const QString &styleName);
    bool hasRangeStyle(const QString &styleName, int offset) const;

    // The gutter: the line numbers beside the text.
    void setGutterVisible(bool visible);
    bool isGutterVisible() const;

    // Bookmark 0 to 9 on a 1-based line (one line per bookmark); -1 when not set.
    void setBookmark(int number, int line);
    void clearBookmark(int number);
    int bookmarkLine(int number) const;
    void setBreakpoint(int line, bool on);
    bool hasBreakpoint(int line) const;
    QList<int> breakpointLines() const;
    // The 0-based line's debugger colour, replacing any it had; the kinds are defined on first use.
    void setLineMark(int line, LineMark mark);
    LineMark lineMark(int line) const;
    void clearLineMarks();
    void setLineMarkImage(LineMark mark, const QPixmap &image);
    // The line (1-based) painted yellow as the error line; -1 or an absent line for none.
    void setErrorLine(int line);
    int errorLine() const;

    void showCallTip(int offset, const QString &text);
    // Of all margins together: where the text area begins.
    int marginsWidth() const;

    // For plain output without highlighting: the editor takes a new, empty document that keeps no
    // style byte per character and no UTF-16 line index until a conversion asks for one. Encoding,
    // line ends, tab width and read-only carry over. QsciScintilla's document() still names the
    // old one: not for an editor whose document is shared.
    void useUnstyledDocument();

    void beginBulkEdit();
    void endBulkEdit();
    bool isBulkEditing() const { return m_bulkEdits > 0; }

    // Changed and saved lines in the gutter, for editors of scripts. Setting the whole text starts
    // the marks anew.
    void showLineStates();
    void resetLineStates();
    void saveLineStates();
    void setText(const QString &text) override;

    // The folded header's text shown beside it when folded: "( ... )", the routine's name ...
    void toggleFoldAt(int line);

    // Also over the hidden part of a long line (see LongLineTails).
    void cut() override;
    void paste() override;
    void removeSelectedText() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    LongLineTails *longLineTails() const;
    // Runs `edit` as one undo step after removing a selection that holds hidden text.
    void replacingSelection(const std::function<void()> &edit);
    void setUpMargins();
    void defineLineMarks();
    // The 1-based line of the marker's first line; -1 when no line has it.
    int firstMarkerLine(int marker) const;
    void setUpIndicators();
    void applyMarkedBlockStyle();
    void updateCurrentBlock();
    void syncSelectionState();
    void insertAutoCloseText();
    void paintFunctionSeparators();
    void paintBlockStaples();
    // Character offsets of the first and the last line on screen.
    std::pair<int, int> visibleCharRange();

    SyntaxLanguage m_language = SyntaxLanguage::None;
    PlsqlSciLexer *m_plsqlLexer = nullptr;
    EditorLineStates *m_lineStates = nullptr;
    bool m_lineMarksDefined = false;
    int m_bulkEdits = 0;
};
