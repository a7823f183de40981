#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class MemTable;

enum class TrimSpaces { No, Right, Left, Both };

// The text options of the import window, as plain values.
struct TextImportOptions
{
    bool fixedWidth = false;
    QChar delimiter = QLatin1Char(';');
    std::optional<QChar> quote = QLatin1Char('"'); // none: quoting is off
    QString comment;                                // lines starting with it (after blanks) are left out
    TrimSpaces trim = TrimSpaces::No;
    bool nameInHeader = true;
    bool skipEmptyLines = false;
    int startLine = 1;             // the first data line to import, 1-based, the header not counted
    std::optional<int> endLine;    // the last one
    bool nullWordAsEmpty = true;   // "null" in any case becomes an empty value (delimited only)
};

// The delimiter of the delimiter box: its item (0 tab, 1 ";", 2 ",", 3 blank) or a typed single
// character; anything else raises "Wrong delimiter char".
QChar delimiterOfChoice(int item, const QString &text);
// The quote character of the quote box: item 0 "None" (no quoting), 1 double quote, 2 single quote,
// or a typed single character; anything else raises "Wrong quote char".
std::optional<QChar> quoteOfChoice(int item, const QString &text);

// What the first line of a text suggests.
struct TextSettingsGuess
{
    int delimiterItem = 1; // as in delimiterOfChoice
    int quoteItem = 0;     // as in quoteOfChoice
    bool nameInHeader = false;
};
// Nothing for an empty text.
std::optional<TextSettingsGuess> guessTextSettings(QStringView text);

// The items of one delimited line; quoting as `quote` says (none: off).
QStringList splitDelimitedLine(QStringView line, QChar delimiter, std::optional<QChar> quote);

// The parsed text: column names and the table's rows loaded.
struct ParsedText
{
    QStringList columns;
    int rows = 0;
};

// Parses `text` into `target` (closed, its fields replaced by one string field per column, then
// opened and filled; without columns it stays closed). Fixed width takes the widths in order; the first line names the columns.
// A column name that is blank or repeats an earlier one becomes "Field" + its 0-based position, with
// "_" + a number while that is taken too.
ParsedText parseTextData(QStringView text, const TextImportOptions &options, const QList<int> &fixedWidths,
                         MemTable &target);
