#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QString>
#include <optional>

// The data types a bind parameter's value may be given as, in the order of the type list.
enum TBindDataType { bdtAuto, bdtInteger, bdtLargeInt, bdtFloat, bdtDate, bdtDateTime, bdtString };
inline constexpr int kBindDataTypeCount = bdtString + 1;

QString bindDataTypeName(int dataType);

// The value a text gives read as the type (Integer, LargeInt, Float, Date or DateTime), in the
// program's number and date formats; nullopt when it does not read as one.
std::optional<QVariant> readBindText(int dataType, const QString &text);

// Sets a parameter's type and value from the text the user gave for it. Empty or "NULL" (any
// case) binds NULL. Auto binds a number only when the number reads back as the very text typed,
// so "007", "1.50" or a code of 30 digits stay text (and keep their digits); else a date, a date
// and time, else text. A parameter left without a type becomes a string wide enough for any
// output of a PL/SQL block.
void assignBindText(BindValue &param, int dataType, const QString &text);

// What the dialog offers for a parameter that already holds a value: its text and the data type
// matching the value's type.
QString bindValueText(const BindValue &param);
int bindDataTypeOf(const BindValue &param);

// Whether the text means NULL.
bool isNullBindText(const QString &text);
