#pragma once

#include "platform/grid/export/TDBGridEhExport.h"

// An HTML page with one table: a title row when asked, then a row per grid row; text escaped, line
// breaks kept as <br>, numbers right-aligned. The page names its encoding.
class TDBGridEhExportAsHTML : public TDBGridEhExport
{
protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;
};

// An RTF document with one table (a bold title row when asked). RTF is 7-bit text: control
// characters are escaped and every other character is written as its Unicode escape, so the
// document needs no Unicode file encoding.
class TDBGridEhExportAsRTF : public TDBGridEhExport
{
protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;

private:
    void writeRow(const QStringList &cells, bool bold);
};

// The text with the HTML special characters as entities.
QString HtmlEscaped(const QString &text);
// The text as XML character data: markup characters as entities, CR as a character reference (so
// that it survives line-end normalisation), characters XML cannot hold as U+FFFD.
QString XmlEscaped(const QString &text);
// The text as RTF: "\", "{" and "}" escaped, tabs and line breaks as \tab and \line, and every
// character outside printable ASCII as \uN?.
QString RtfEscaped(const QString &text);
// Whether values of the kind are numbers.
bool isNumberFieldKind(FieldKind kind);
