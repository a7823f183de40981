#pragma once

#include <QString>

class DataSet;
class MemTable;

// The memory-table XML format of the settings files: the XML declaration, then on one line the
// root "memtableeh" with a "fields" block (name, data type and size of each field) and one
// "record" element per row holding an element per non-empty value. Values are escaped and keep
// their line breaks as CR LF, also when read (a bare CR or LF of a file reads as CR LF); dates and numbers are written in the locale-free storage form
// (platform/data/FieldValue.h) and read in that form or in the locale's form of older files.

// The whole file text of `table`, rows in the table's current order.
QString MemTableXmlText(const DataSet &table);

// Replaces the rows of `table` by those of `text`. The text is checked first: a damaged one
// throws Error (prefixed with `source`) and leaves the table as it was.
void ReadMemTableXmlText(MemTable &table, const QString &text, const QString &source);
