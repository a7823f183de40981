#pragma once

#include <QList>
#include <QString>

class PlsqlAnalysis;

// The text rules of a script window's editors, apart from the widgets.

struct TextSpan
{
    int start = 0; // character offsets, end exclusive
    int end = 0;
    bool operator==(const TextSpan &) const = default;
};

// The identifier token at (or just before) the character offset; -1 for any other token or none.
int IdentifierTokenAt(PlsqlAnalysis &analysis, int offset);
// The dotted name a.b.c around a token: its first and last token.
TextSpan DottedTokens(PlsqlAnalysis &analysis, int token);
// Its text in upper case.
QString DottedNameAt(PlsqlAnalysis &analysis, int token);

// The name the variable highlight shows with the caret at `caret`: the dotted name of the identifier
// there (not one starting with a digit or "-") when it is the one shown now or a global variable or
// constant declared in the text; else empty.
QString VariableToHighlight(PlsqlAnalysis &analysis, int caret, const QString &current);
// Every identifier token equal to the name (case aside) and not after a ".".
QList<TextSpan> VariableOccurrences(PlsqlAnalysis &analysis, const QString &name);

// Occurrences of the whole word (case aside) within [from, to) of the text.
QList<int> WordOccurrences(const QString &text, TextSpan within, const QString &word);

// A "Goto Bookmark" item: number + " - Line " + 1-based line + ": " + the line without leading blanks,
// cut to 20 characters (17 and "..." when longer).
QString GotoBookmarkCaption(int number, int line, const QString &lineText);

// Zoom of an editor font: one point a step within 5 to 32 points; the menu shows
// 100 - (sample - current) * 10 per cent.
inline constexpr int kMinZoomedFontSize = 5;
inline constexpr int kMaxZoomedFontSize = 32;
int ZoomedFontSize(int current, int step);
QString ZoomCaption(int sampleSize, int currentSize);
