#include "tools/import/TextImportParser.h"

#include "core/errors/Error.h"
#include "platform/data/MemTable.h"

#include <QSet>
#include <vector>

namespace {

const QChar textDoubleQuote = QLatin1Char('"');

// Calls `item` with each item of a delimited line; a quoted item is unquoted into `scratch`.
template<class ItemHandler>
void forEachDelimitedItem(QStringView line, QChar delimiter, std::optional<QChar> quote, QString &scratch,
                          ItemHandler &&item)
{
    if (line.isEmpty())
        return;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        if (quote && i < n && line[i] == *quote) {
            scratch.clear();
            ++i;
            while (i < n) {
                if (line[i] == *quote) {
                    if (i + 1 < n && line[i + 1] == *quote) {
                        scratch.append(*quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                scratch.append(line[i++]);
            }
            item(QStringView(scratch));
            if (i < n && line[i] != delimiter) { // what follows the closing quote is an item of its own
                qsizetype end = line.indexOf(delimiter, i);
                if (end < 0)
                    end = n;
                item(line.sliced(i, end - i));
                i = end;
            }
        } else {
            qsizetype end = line.indexOf(delimiter, i);
            if (end < 0)
                end = n;
            item(line.sliced(i, end - i));
            i = end;
        }
        if (i >= n)
            return;
        ++i; // the delimiter
        if (i == n) {
            item(QStringView());
            return;
        }
    }
}

QStringView trimmedAs(QStringView value, TrimSpaces trim)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    if (trim == TrimSpaces::Left || trim == TrimSpaces::Both) {
        while (begin < end && value[begin] == QLatin1Char(' '))
            ++begin;
    }
    if (trim == TrimSpaces::Right || trim == TrimSpaces::Both) {
        while (end > begin && value[end - 1] == QLatin1Char(' '))
            --end;
    }
    return value.sliced(begin, end - begin);
}

QStringView withoutEnclosingQuotes(QStringView piece)
{
    if (piece.startsWith(textDoubleQuote))
        piece = piece.sliced(1);
    if (piece.endsWith(textDoubleQuote))
        piece.chop(1);
    return piece;
}

QStringView rightTrimmed(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return line.first(end);
}

std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
}

// Steps that leave out lines: empty ones, comments, and those outside the import lines.
void selectLines(std::vector<QStringView> &lines, const TextImportOptions &options)
{
    if (options.skipEmptyLines)
        std::erase_if(lines, [](QStringView line) { return rightTrimmed(line).isEmpty(); });
    if (!options.comment.isEmpty()) {
        std::erase_if(lines, [&](QStringView line) {
            qsizetype start = 0;
            while (start < line.size() && line[start].isSpace())
                ++start;
            return line.sliced(start).startsWith(options.comment);
        });
    }
    const size_t header = options.nameInHeader ? 1 : 0;
    if (options.endLine) {
        const size_t kept = size_t(std::max(*options.endLine, 0)) + header;
        if (lines.size() > kept)
            lines.resize(kept);
    }
    if (options.startLine > 1) {
        const size_t firstData = std::min(header, lines.size());
        const size_t removed = std::min(size_t(options.startLine - 1), lines.size() - firstData);
        lines.erase(lines.begin() + qsizetype(firstData), lines.begin() + qsizetype(firstData + removed));
    }
}

// The header's name, or for a blank or taken one "Field<position>", with a suffix while that is taken
// too. Names compare as the data set compares them, folded case.
QString columnName(QStringView name, int position, QSet<QString> &taken)
{
    QString result = name.trimmed().isEmpty() ? QString() : name.toString();
    if (result.isEmpty() || taken.contains(result.toCaseFolded())) {
        const QString generated = QStringLiteral("Field") + QString::number(position);
        result = generated;
        for (int suffix = 1; taken.contains(result.toCaseFolded()); ++suffix)
            result = generated + u'_' + QString::number(suffix);
    }
    taken.insert(result.toCaseFolded());
    return result;
}

QStringList delimitedColumns(QStringView firstLine, const TextImportOptions &options)
{
    QStringList columns;
    QSet<QString> taken;
    QString scratch;
    forEachDelimitedItem(firstLine, options.delimiter, options.quote, scratch, [&](QStringView item) {
        const int position = int(columns.size());
        columns << columnName(options.nameInHeader ? item : QStringView(), position, taken);
    });
    return columns;
}

QStringList fixedWidthColumns(QStringView firstLine, const QList<int> &widths)
{
    QStringList columns;
    QSet<QString> taken;
    qsizetype position = 0;
    for (const int width : widths) {
        const QStringView piece = position < firstLine.size() ? firstLine.sliced(position).first(
                                                                    std::min<qsizetype>(width, firstLine.size() - position))
                                                              : QStringView();
        columns << columnName(withoutEnclosingQuotes(piece), int(columns.size()), taken);
        position += width;
    }
    return columns;
}

void putDelimitedRow(MemTableLoader &loader, QStringView line, int columnCount, const TextImportOptions &options,
                     QString &scratch)
{
    int column = 0;
    forEachDelimitedItem(line, options.delimiter, options.quote, scratch, [&](QStringView item) {
        if (column >= columnCount)
            return;
        const QStringView value = trimmedAs(item, options.trim);
        if (options.nullWordAsEmpty && value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            loader.putText(column, QStringView());
        else
            loader.putText(column, value);
        ++column;
    });
    for (; column < columnCount; ++column)
        loader.putNull(column);
    loader.endRow();
}

void putFixedWidthRow(MemTableLoader &loader, QStringView line, const QList<int> &widths, TrimSpaces trim)
{
    qsizetype position = 0;
    int column = 0;
    for (const int width : widths) {
        QStringView piece;
        if (position < line.size())
            piece = line.sliced(position).first(std::min<qsizetype>(width, line.size() - position));
        loader.putText(column++, trimmedAs(withoutEnclosingQuotes(trimmedAs(piece, trim)), trim));
        position += width;
    }
    loader.endRow();
}

} // namespace

QChar delimiterOfChoice(int item, const QString &text)
{
    switch (item) {
    case 0: return QLatin1Char('\t');
    case 1: return QLatin1Char(';');
    case 2: return QLatin1Char(',');
    case 3: return QLatin1Char(' ');
    default:
        if (text.size() != 1)
            throw Error(QStringLiteral("Wrong delimiter char"));
        return text.front();
    }
}

std::optional<QChar> quoteOfChoice(int item, const QString &text)
{
    switch (item) {
    case 0: return std::nullopt;
    case 1: return QLatin1Char('"');
    case 2: return QLatin1Char('\'');
    default:
        if (text.size() != 1)
            throw Error(QStringLiteral("Wrong quote char"));
        return text.front();
    }
}

std::optional<TextSettingsGuess> guessTextSettings(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::vector<QStringView> lines = splitLines(text);
    const QStringView first = lines.empty() ? QStringView() : lines.front();
    const auto count = [first](char c) { return int(first.count(QLatin1Char(c))); };
    const int T = count('\t'), S = count(';'), C = count(','), B = count(' ');
    TextSettingsGuess guess;
    if (C < S && T < S)
        guess.delimiterItem = 1;
    else if (S < C && T < C)
        guess.delimiterItem = 2;
    else if (S < T && C < T)
        guess.delimiterItem = 0;
    else if (B > 0 && C < B && T < B && S < B)
        guess.delimiterItem = 3;
    else if (S > 0)
        guess.delimiterItem = 1;
    else if (C == 0)
        guess.delimiterItem = 0;
    else
        guess.delimiterItem = 2;
    const int D = count('"'), Q = count('\'');
    guess.quoteItem = D > 0 && Q < D ? 1 : Q > 0 && D < Q ? 2 : 0;
    // Compared after a leading quote, so that a file whose every value is quoted (as the CSV export
    // writes it) still shows its header.
    const auto firstCharacter = [&guess](QStringView line) {
        const QChar quote = guess.quoteItem == 1 ? QLatin1Char('"') : QLatin1Char('\'');
        return guess.quoteItem != 0 && line.size() > 1 && line.front() == quote ? line[1] : line.front();
    };
    guess.nameInHeader = B == 0 && T == 0 && lines.size() >= 2 && !lines[0].isEmpty() && !lines[1].isEmpty() &&
                         firstCharacter(lines[0]) != firstCharacter(lines[1]);
    return guess;
}

QStringList splitDelimitedLine(QStringView line, QChar delimiter, std::optional<QChar> quote)
{
    QStringList items;
    QString scratch;
    forEachDelimitedItem(line, delimiter, quote, scratch, [&items](QStringView item) { items << item.toString(); });
    return items;
}

ParsedText parseTextData(QStringView text, const TextImportOptions &options, const QList<int> &fixedWidths,
                         MemTable &target)
{
    target.close();
    target.clearFields();
    std::vector<QStringView> lines = splitLines(text);
    selectLines(lines, options);
    ParsedText parsed;
    if (std::all_of(lines.begin(), lines.end(), [](QStringView line) { return rightTrimmed(line).isEmpty(); }))
        return parsed;
    parsed.columns = options.fixedWidth ? fixedWidthColumns(lines.front(), fixedWidths)
                                        : delimitedColumns(lines.front(), options);
    if (parsed.columns.isEmpty())
        return parsed; // a table without fields cannot open
    for (const QString &name : std::as_const(parsed.columns))
        target.addField(FieldDef{name, FieldKind::String, 4000});
    target.open();
    const int columnCount = int(parsed.columns.size());
    MemTableLoader loader(target);
    QString scratch;
    for (size_t i = options.nameInHeader ? 1 : 0; i < lines.size(); ++i) {
        if (options.fixedWidth)
            putFixedWidthRow(loader, lines[i], fixedWidths, options.trim);
        else
            putDelimitedRow(loader, lines[i], columnCount, options, scratch);
        ++parsed.rows;
    }
    return parsed;
}
