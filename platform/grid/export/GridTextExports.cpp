/*
 * Turns grid rows into delimited or tab-separated lines. The base class runs the export: it calls
 * WritePrefix once, then WriteRecord for each source row, and both pass their pieces to Write,
 * which appends to the base's buffer. The CSV class decides on quoting cell by cell and writes
 * quoted text in pieces, while the tab class builds each quoted cell as a string first.
 */
#include "platform/grid/export/GridTextExports.h"

#include "platform/data/FieldValue.h"

namespace {

bool needsQuotes(QStringView text, QChar separator, QChar quote)
{
    for (const QChar c : text)
        if (c == separator || c == quote || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

QString quoted(QStringView text, QChar quote)
{
    QString doubled = text.toString();
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

} // namespace

bool isTextFieldKind(FieldKind kind)
{
    return valueClassOf(kind) == ValueClass::Text;
}

void TDBGridEhExportAsCSV::writeCell(QStringView text, bool isText)
{
    // A null quote switches this branch off even with quoteEveryValue on; cells are then quoted
    // only when their content demands it.
    if (!quote.isNull() && (isText || quoteEveryValue))
        writeQuoted(text, quote);
    else if (needsQuotes(text, separator, quote))
        writeQuoted(text, quote.isNull() ? QChar(u'"') : quote);
    else
        Write(text);
}

void TDBGridEhExportAsCSV::writeQuoted(QStringView text, QChar quoteChar)
{
    // Piece by piece into the export's buffer, no string a cell: each quote ends a piece and starts
    // the next, so it is written twice.
    const QStringView mark(&quoteChar, 1);
    Write(mark);
    qsizetype from = 0;
    // With a double quote as the mark, a"b goes out as the mark, then a", then "b, then the mark,
    // which reads "a""b".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == quoteChar) {
            Write(text.sliced(from, i + 1 - from));
            from = i;
        }
    Write(text.sliced(from));
    Write(mark);
}

void TDBGridEhExportAsCSV::WritePrefix()
{
    if (!columnTitles)
        return;
    for (int column = 0; column < columns().size(); ++column) {
        if (column > 0)
            Write(QStringView(&separator, 1));
        writeCell(columns().at(column).title, true);
    }
    Write(CrLf);
}

void TDBGridEhExportAsCSV::WriteRecord()
{
    for (int column = 0; column < columns().size(); ++column) {
        if (column > 0)
            Write(QStringView(&separator, 1));
        const FieldCell value = cell(column);
        const FieldKind kind = columns().at(column).kind;
        // Only an invalid variant counts as null. Its place between the separators stays empty, so
        // with a quote character set and quoteEveryValue off it differs from an empty text, which
        // is written as two quotes.
        const bool null = value.form == FieldCell::Form::Variant && !value.variant.isValid();
        if (!null)
            writeCell(shownText(kind, value), isTextFieldKind(kind));
        else if (quoteEveryValue)
            writeCell({}, true);
    }
    Write(CrLf);
}

void TDBGridEhExportAsText::WritePrefix()
{
    if (!columnTitles)
        return;
    QStringList titles;
    for (const GridExportColumn &column : columns())
        titles.append(column.title);
    Write(titles.join(u'\t') + CrLf);
}

void TDBGridEhExportAsText::WriteRecord()
{
    for (int column = 0; column < columns().size(); ++column) {
        if (column > 0)
            Write(u"\t");
        const QString cell = text(column);
        Write(needsQuotes(cell, u'\t', u'"') ? quoted(cell, u'"') : cell);
    }
    Write(CrLf);
}
