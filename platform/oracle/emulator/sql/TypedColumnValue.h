#pragma once

#include <QString>
#include <QVariant>
#include <optional>

struct DeclaredType;

// The column types whose values Oracle converts as they are stored: a value put into such a column
// is a number or a date whatever form it came in, or the statement fails with Oracle's error.
enum class TypedColumn { Number, Date, Timestamp };

std::optional<TypedColumn> typedColumnOf(const DeclaredType &type);
// The name the conversion function takes for the kind, and back.
QString typedColumnName(TypedColumn kind);
std::optional<TypedColumn> typedColumnNamed(const QString &name);

// The session's formats that text is read with.
struct NlsFormats
{
    QString date;
    QString timestamp;
};

// `value` as a column of `kind` keeps it: a number (text read as Oracle reads a number, ORA-01722 when
// it is none), a date in the stored form (text read with the session's NLS_DATE_FORMAT or
// NLS_TIMESTAMP_FORMAT, raising Oracle's error for that format), NULL for NULL and ''. A number for a
// date or a date for a number is ORA-00932.
QVariant typedColumnValue(TypedColumn kind, const QVariant &value, const NlsFormats &formats);
