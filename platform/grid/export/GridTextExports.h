#pragma once

#include "platform/grid/export/TDBGridEhExport.h"

#include <QChar>

// Delimited text: a title line when asked, then one line per row of the cells as the grid shows
// them, lines ending in CR LF. A cell holding the separator, the quote or a line break is quoted
// (with the double quote when no quote character is set), its quotes doubled; with a quote
// character set every text cell is quoted, or every cell with quoteEveryValue (titles and nulls too).
class TDBGridEhExportAsCSV : public TDBGridEhExport
{
public:
    QChar separator = u';';
    QChar quote; // null: none
    bool quoteEveryValue = false;

protected:
    void WritePrefix() override;
    void WriteRecord() override;

private:
    void writeCell(QStringView text, bool isText);
    void writeQuoted(QStringView text, QChar quoteChar);
};

// Plain text: cells separated by tabs, a title line when asked; a cell holding a tab, a line break
// or a double quote is quoted as the clipboard copy of the grid does, so that the lines stay rows.
class TDBGridEhExportAsText : public TDBGridEhExport
{
protected:
    void WritePrefix() override;
    void WriteRecord() override;
};

// Whether values of the kind are text (written quoted by the delimited formats).
bool isTextFieldKind(FieldKind kind);
