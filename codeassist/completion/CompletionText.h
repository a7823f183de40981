#pragma once

#include <QString>

// Text rules of the completion drop-down, on one line of the editor and a 0-based caret column.

// The word the list is loaded for: identifier characters, dots and at signs ending at the caret;
// empty when the line is shorter than the column.
QString CompletionWordBeforeCaret(const QString &line, int column);

// The prefix the list is narrowed to: identifier characters ending at the caret (a dot ends it).
QString CompletionFilterPrefix(const QString &line, int column);

// The part of the line an inserted item replaces: the identifier run around the caret, so only the
// last part of a dotted name. Empty (start == end) when there is none or the line is too short.
struct CompletionWordSpan
{
    int start = 0;
    int end = 0;
};
CompletionWordSpan CompletionReplacedWord(const QString &line, int column);

// The completion code of a line ending in "%" (attributes after "%"); 0 for any other line.
int CompletionPercentCode(const QString &line);

// A template as inserted at a word that starts at `column`: every line after the first indented
// by that many blanks, each line followed by `lineBreak`, the caret markers "[#]" removed.
struct FormattedTemplate
{
    QString text;
    int caretOffset = -1; // offset of the first marker in `text`; -1 without one
};
FormattedTemplate GetFormatTemplate(const QString &templateText, int column, const QString &lineBreak);
