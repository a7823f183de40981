#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// What reading an RTF value into a document kept.
struct RtfReadResult
{
    // False when the value holds more than the editor keeps (pictures, objects, tables, styles or
    // other formatting): it is shown, but writing the document back would lose that.
    bool keepable = true;
    // What was not kept, for the note beside a read-only value.
    QString notKept;
};

// The RTF's text with the formatting the editor keeps: fonts, sizes, bold, italic, underline, text
// colours, paragraphs with their alignment, spacing before and after and line spacing, tabs and line
// breaks. "\'hh" characters are read in the document's ANSI code page (Windows-1252 when it names none),
// "\uN" ones as they are. Damaged markup gives what could be read.
RtfReadResult ReadRtfDocument(const QByteArray &rtf, QTextDocument &document);

// The document as RTF with the formatting ReadRtfDocument keeps; non-ASCII characters as "\uN".
QByteArray WriteRtfDocument(const QTextDocument &document);
