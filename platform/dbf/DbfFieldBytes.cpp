#include "platform/dbf/DbfFieldBytes.h"

#include "platform/data/DataError.h"

#include <QDate>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray rightAligned(const QByteArray &text, int length)
{
    return QByteArray(length - text.size(), ' ') + text;
}

QByteArray leftAligned(const QByteArray &text, int length)
{
    return text + QByteArray(length - text.size(), ' ');
}

// The text of a plain decimal number with at most `decimals` places, rounded half away from zero.
QByteArray roundedNumber(QByteArray text, int decimals)
{
    const qsizetype givenPoint = text.indexOf('.');
    if (givenPoint < 0 || text.size() - givenPoint - 1 <= decimals)
        return text;
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text.remove(0, 1);
    qsizetype point = text.indexOf('.');
    if (point < 0) {
        point = text.size();
        text += '.';
    }
    text += QByteArray(std::max<qsizetype>(0, decimals + 1 - (text.size() - point - 1)), '0');
    const bool up = text.at(point + 1 + decimals) >= '5';
    text.truncate(decimals > 0 ? point + 1 + decimals : point);
    for (qsizetype i = text.size() - 1; up && i >= -1; --i) {
        if (i < 0) {
            text.prepend('1');
            break;
        }
        if (text.at(i) == '.')
            continue;
        if (text.at(i) < '9') {
            text[i] = char(text.at(i) + 1);
            break;
        }
        text[i] = '0';
    }
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](char c) { return c == '0' || c == '.'; });
    return negative && !zero ? '-' + text : text;
}

// A number field's values carry its declared decimals ("12.50" in N(10,2)).
QByteArray withDecimals(QByteArray text, int decimals)
{
    if (decimals <= 0)
        return text;
    qsizetype point = text.indexOf('.');
    if (point < 0) {
        point = text.size();
        text += '.';
    }
    return text + QByteArray(std::max<qsizetype>(0, decimals - (text.size() - point - 1)), '0');
}

QByteArray numberText(const QVariant &value, int decimals)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return withDecimals(QByteArray::number(value.toLongLong()), decimals);
    if (value.typeId() == QMetaType::Double)
        return QByteArray::number(value.toDouble(), 'f', decimals);
    // Exact numbers come as text in the storage form; their digits are kept, extra decimals rounded.
    const QByteArray text = value.toString().trimmed().toLatin1();
    if (text.contains('e') || text.contains('E'))
        return QByteArray::number(value.toDouble(), 'f', decimals);
    return withDecimals(roundedNumber(text, decimals), decimals);
}

// "YYYYMMDD" without the locale machinery of QDate::toString, which a million rows would feel.
QByteArray dateText(QDate date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QByteArray(text, length);
}

QByteArray fittingText(const DbfField &field, QString text, const DbfTextCodec &codec)
{
    QByteArray bytes = codec.encode(text);
    while (field.cutToFit && bytes.size() > field.length) {
        text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1);
        bytes = codec.encode(text);
    }
    return bytes;
}

} // namespace

QByteArray DbfFieldBytes(const DbfField &field, const QVariant &value, const DbfTextCodec &codec)
{
    const bool null = !value.isValid() || value.isNull();
    QByteArray bytes;
    switch (field.type) {
    case 'D':
        bytes = null ? QByteArray() : dateText(value.toDate());
        break;
    case 'L':
        bytes = null ? QByteArray("?") : QByteArray(value.toBool() ? "T" : "F");
        break;
    case 'N':
    case 'F':
        bytes = null ? QByteArray() : numberText(value, field.decimals);
        break;
    default:
        bytes = null ? QByteArray() : fittingText(field, value.toString(), codec);
        break;
    }
    if (bytes.size() > field.length)
        throw DataError(QStringLiteral("The value %1 does not fit the DBF field %2 (%3 bytes).")
                            .arg(value.toString().left(40), field.name)
                            .arg(field.length));
    return field.type == 'N' || field.type == 'F' ? rightAligned(bytes, field.length) : leftAligned(bytes, field.length);
}
