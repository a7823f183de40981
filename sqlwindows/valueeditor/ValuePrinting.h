#pragma once

#include <QImage>
#include <QString>

class QTextDocument;
class QWidget;
class QsciScintilla;

// Each asks for a printer in the print dialog, then prints; cancelling prints nothing.
void PrintSyntaxMemo(QsciScintilla &editor, QWidget *parent);
void PrintDocument(QTextDocument &document, QWidget *parent);
// Scaled to fit the page, keeping its proportions.
void PrintPicture(const QImage &image, QWidget *parent);
// The dump in a fixed-pitch font.
void PrintHexDump(const QString &dump, QWidget *parent);
