#pragma once

#include "platform/data/FieldKind.h"

#include <QString>
#include <QVariant>

class SettingsStore;
struct FieldCell;
struct GridExportColumn;

// How dates are written into generated SQL: the fixed "dd-mm-yyyy hh24:mi:ss" form (the default
// of the "Export format" preference) or the program's date and time masks.
struct SqlLiteralFormat
{
    bool useSelectedFormat = false;
    QString dateMask; // Oracle masks of the selected format
    QString timeMask;

    static SqlLiteralFormat fromPreferences(const SettingsStore &settings);
};

// The SQL literal of one value, built from the value itself (never from its display text): "Null"
// for null and empty text; text quoted with quotes doubled and line breaks as chr(13)/chr(10), a text
// too long for one literal as joined to_clob pieces; numbers exact with "." and no grouping; DATE
// values through to_date (date only at midnight), values with fractions of seconds or a time zone
// through to_timestamp or to_timestamp_tz. Empty for kinds that have no literal.
QString GetValueFromFieldWj(const QVariant &value, FieldKind kind, const SqlLiteralFormat &format);
// The same for a cell of a typed row.
QString GetValueFromFieldWj(const FieldCell &cell, FieldKind kind, const SqlLiteralFormat &format);
// The same literal written onto the end of `out`.
void appendValueLiteral(QString &out, const FieldCell &cell, FieldKind kind, const SqlLiteralFormat &format);

// Whether the SQL, XML and IN-list exporters write the column: text, number, Boolean, date and time
// kinds that hold their own values; never ROWID, binary, LOB stand-ins, cursors or objects.
bool isExportableColumn(const GridExportColumn &column);
