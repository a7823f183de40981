#pragma once

#include <QString>
#include <QVariant>

// A NUMBER value as it crosses the driver interface (OracleType.h): a whole number within 64 bits
// as qlonglong, any other as an exact Decimal. `text` is plain decimal ("-12.5", "1E+40" too);
// an invalid QVariant for text that is no number.
QVariant numberValue(const QString &text);
