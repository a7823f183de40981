#pragma once

#include <QByteArray>
#include <QString>

// Whether the bytes are a rich-text (RTF) document: they open with "{\rtf".
bool IsRtf(const QByteArray &bytes);

// The text of an RTF document without its markup: paragraphs and line breaks as line breaks, tabs
// as tabs, "\'hh" characters in the document's ANSI code page (Windows-1252 when it names none) and
// "\uN" characters as they are, with the groups that hold no text (fonts, colours, styles, document
// information, pictures, "\*" destinations) left out. Damaged markup gives what could be read.
QString RtfPlainText(const QByteArray &rtf);
