#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Oracle's NUMBER in its wire form (SQLT_NUM): an exponent byte, then up to 20 base-100 digits,
// and for a negative number a closing byte 102 when there is room. The text form is plain
// decimal ("-12.5", "0.001", "0"), so no digit is lost on the way.
namespace OracleNumber {

// Throws OracleError for bytes that are not a NUMBER.
QString toText(QByteArrayView bytes);

// Accepts an optional sign, digits with an optional "." and an optional exponent ("1.5E-3").
// More than 40 significant digits are rounded half away from zero, as the server does; a value
// too small for a NUMBER becomes 0. Throws OracleError for other text and for a value too large.
QByteArray fromText(const QString &text);

// The form of fetch and bind buffers (SQLT_VNU): a length byte, then the bytes above; VarSize in all.
constexpr qsizetype VarSize = 22;
QString varToText(QByteArrayView buffer);

// The value of a fetch buffer as mantissa * 10^-scale, made without text, when the mantissa fits
// 18 digits and the scale is not negative (the common case); nothing otherwise.
struct Scaled
{
    qint64 mantissa = 0;
    int scale = 0;
};
std::optional<Scaled> varToScaled(QByteArrayView buffer);
QByteArray textToVar(const QString &text);

} // namespace OracleNumber
