#pragma once

#include "platform/data/FieldKind.h"

#include <QLocale>
#include <QVariant>
#include <optional>

class DisplayFormatting;

// Conversions of field values. A null value is an invalid QVariant; for every kind but the text
// kinds an empty text is null as well.
//
// Two text forms exist: the display form follows a locale and, for dates and times, the program's
// masks when it installed them (DisplayFormatting; what a user reads and types), the
// storage form does not (what files keep, so that a file reads back the same under any locale):
// integers in decimal, numbers with "." and no grouping, dates as "yyyy-MM-dd", times as
// "HH:mm:ss" (".zzz" when there are milliseconds), date-times as the date, then the time after a
// blank unless it is midnight, Booleans as "True"/"False".

// The value in the in-memory form of `kind` (see ValueClass). Text is read in the storage form,
// then in the display form of the default locale. Throws Error naming the value when it does not
// convert.
QVariant coerceFieldValue(FieldKind kind, const QVariant &value);
// A fetched value in the type its field keeps numbers in (Decimal for the exact kinds, qint64 for
// the integer kinds); anything else as it came.
QVariant fetchedFieldValue(FieldKind kind, QVariant value);
// Whether fetchedFieldValue changes the value (callers holding shared rows copy only then).
bool fetchedValueConverts(FieldKind kind, const QVariant &value);

// RAW values (fixed and varying byte strings) show and read back as hexadecimal text; larger
// binary values keep their bytes as text.
bool bytesAsHex(FieldKind kind);
QString displayText(FieldKind kind, const QVariant &value, const QLocale &locale = QLocale());
// The display form of a wall-clock date-time (what displayText shows for the DateTime kinds),
// from its date and time: no QDateTime, so no time-zone lookup. Written onto `out` under
// `formatting` (the installed masks) or, without them, the locale's formats.
void appendDateTimeText(QString &out, QDate date, QTime time, const QLocale &locale,
                        const DisplayFormatting *formatting);
// The same under the masks installed now.
QString displayDateTimeText(QDate date, QTime time, const QLocale &locale = QLocale());
QString storageText(FieldKind kind, const QVariant &value);

// std::nullopt when the text does not convert; a null QVariant for an empty text.
std::optional<QVariant> parseStorageText(FieldKind kind, QStringView text);
std::optional<QVariant> parseDisplayText(FieldKind kind, QStringView text, const QLocale &locale = QLocale());

// Orders two values of one kind: nulls first, then by value. Opaque values compare by their text.
int compareFieldValues(FieldKind kind, const QVariant &a, const QVariant &b);
