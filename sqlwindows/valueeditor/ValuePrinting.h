#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;
class QsciScintilla;

// The editor's text as the printing preferences say (PrintEditorText).
void PrintSyntaxMemo(QsciScintilla &editor);
// Each asks for a printer in the print dialog, then prints; cancelling prints nothing.
void PrintDocument(QTextDocument &document, QWidget *parent);
// Scaled to fit the page, keeping its proportions.
void PrintPicture(const QImage &image, QWidget *parent);
// A hex dump as the HEX page prints it: margins left 20, top 15, right 25 and bottom 25 mm; the header
// "%F|(%<)|%P pages" (the file's name, its path in brackets, the page count; a value with no file shows
// the window's caption and no path) and the footer "%d %t||%p" (date and time, the page number), each
// "|" parting left, centre and right; the selected bytes in bold.
struct HexDumpPrint
{
    QString dump;               // one row a line, as HexBytesModel::dumpText writes it
    QList<int> boldRanges;      // start, length pairs of characters in `dump`
    QString fileName;           // %F
    QString folder;             // %<, empty for a value with no file
};
void RenderHexDump(QPrinter &printer, const HexDumpPrint &print);
// Shows the print preview of the dump; printing from it renders the pages above.
void PrintHexDump(const HexDumpPrint &print, QWidget *parent);
