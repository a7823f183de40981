#pragma once

#include <QImage>
#include <QString>

class QTextDocument;
class QWidget;
class QsciScintilla;

// The editor's text as the printing preferences say (PrintEditorText).
void PrintSyntaxMemo(QsciScintilla &editor);
// Each asks for a printer in the print dialog, then prints; cancelling prints nothing.
void PrintDocument(QTextDocument &document, QWidget *parent);
// Scaled to fit the page, keeping its proportions.
void PrintPicture(const QImage &image, QWidget *parent);
// The dump in a fixed-pitch font.
void PrintHexDump(const QString &dump, QWidget *parent);
