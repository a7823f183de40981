#include "platform/oracle/oci/OracleNumber.h"

#include "platform/oracle/driver/OracleError.h"

#include <QRegularExpression>

namespace {

constexpr int MaxDigitPairs = 20;
constexpr int MinExponent = -65;
constexpr int MaxExponent = 62;
constexpr unsigned char ZeroByte = 0x80;
constexpr unsigned char PositiveExponentBase = 0xC1;
constexpr unsigned char NegativeExponentBase = 0x3E;
constexpr unsigned char NegativeTerminator = 102;

[[noreturn]] void throwDamaged(QByteArrayView bytes)
{
    throw OracleError(0, QStringLiteral("The bytes %1 are not an Oracle NUMBER.")
                             .arg(QString::fromLatin1(bytes.toByteArray().toHex(' '))));
}

// Places the decimal point into a run of digits whose first digit has the weight 10^(pointPos-1),
// then drops the zeros that do not count.
QString decimalText(const QString &digits, qsizetype pointPos, bool negative)
{
    QString integerPart;
    QString fraction;
    if (pointPos <= 0) {
        fraction = QString(-pointPos, u'0') + digits;
    } else if (pointPos >= digits.size()) {
        integerPart = digits + QString(pointPos - digits.size(), u'0');
    } else {
        integerPart = digits.left(pointPos);
        fraction = digits.mid(pointPos);
    }
    while (integerPart.startsWith(u'0'))
        integerPart.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integerPart.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    QString text = negative ? QStringLiteral("-") : QString();
    text += integerPart.isEmpty() ? QStringLiteral("0") : integerPart;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

// Adds one to the last digit, carrying to the left; returns whether a carry left the front.
bool incrementDigits(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

} // namespace

QString OracleNumber::toText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        throwDamaged(bytes);
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char head = byteAt(0);
    if (bytes.size() == 1 && head == ZeroByte)
        return QStringLiteral("0");
    if (bytes.size() == 1 && head == 0)
        return QStringLiteral("-Infinity");
    if (bytes.size() == 2 && head == 0xFF && byteAt(1) == 101)
        return QStringLiteral("Infinity");

    const bool negative = head < ZeroByte;
    qsizetype end = bytes.size();
    if (negative && byteAt(end - 1) == NegativeTerminator)
        --end;
    if (end < 2 || end - 1 > MaxDigitPairs)
        throwDamaged(bytes);

    const int exponent = negative ? NegativeExponentBase - head : head - PositiveExponentBase;
    QString digits;
    for (qsizetype i = 1; i < end; ++i) {
        const int pair = negative ? 101 - byteAt(i) : byteAt(i) - 1;
        if (pair < 0 || pair > 99)
            throwDamaged(bytes);
        digits += QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
    }
    return decimalText(digits, 2 * (qsizetype(exponent) + 1), negative);
}

QByteArray OracleNumber::fromText(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(([+-])?(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,6}))?)")));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        throw OracleError(0, QStringLiteral("\"%1\" is not a number.").arg(text));

    const bool negative = match.captured(1) == u"-";
    QString digits = match.captured(2) + match.captured(3);
    qsizetype pointPos = match.capturedLength(2) + match.captured(4).toInt();
    while (digits.startsWith(u'0')) {
        digits.remove(0, 1);
        --pointPos;
    }
    while (digits.endsWith(u'0'))
        digits.chop(1);
    if (digits.isEmpty())
        return QByteArray(1, char(ZeroByte));

    // Base-100 digits start at an even decimal position.
    const auto alignAndRound = [&] {
        if (pointPos % 2 != 0) {
            digits.prepend(u'0');
            ++pointPos;
        }
        if (digits.size() <= 2 * MaxDigitPairs)
            return true;
        const bool roundUp = digits.at(2 * MaxDigitPairs) >= u'5';
        digits.truncate(2 * MaxDigitPairs);
        if (roundUp && incrementDigits(digits)) {
            digits.prepend(u'1');
            ++pointPos;
            return false;
        }
        return true;
    };
    while (!alignAndRound()) {
    }
    while (digits.endsWith(u"00"))
        digits.chop(2);
    if (digits.size() % 2 != 0)
        digits.append(u'0');

    const qsizetype exponent = pointPos / 2 - 1;
    if (exponent > MaxExponent)
        throw OracleError(0, QStringLiteral("%1 is too large for an Oracle NUMBER.").arg(text));
    if (exponent < MinExponent)
        return QByteArray(1, char(ZeroByte));

    QByteArray bytes;
    bytes.append(char(negative ? NegativeExponentBase - exponent : PositiveExponentBase + exponent));
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int pair = QStringView(digits).mid(i, 2).toInt();
        bytes.append(char(negative ? 101 - pair : pair + 1));
    }
    if (negative && bytes.size() <= MaxDigitPairs)
        bytes.append(char(NegativeTerminator));
    return bytes;
}

QString OracleNumber::varToText(QByteArrayView buffer)
{
    if (buffer.isEmpty())
        throwDamaged(buffer);
    const qsizetype size = static_cast<unsigned char>(buffer[0]);
    if (size >= buffer.size())
        throwDamaged(buffer);
    return toText(buffer.sliced(1, size));
}

std::optional<OracleNumber::Scaled> OracleNumber::varToScaled(QByteArrayView buffer)
{
    constexpr int MaxExactPairs = 9; // 18 digits always fit 64 bits
    if (buffer.isEmpty())
        return std::nullopt;
    const qsizetype size = static_cast<unsigned char>(buffer[0]);
    if (size < 1 || size >= buffer.size())
        return std::nullopt;
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(buffer[i + 1]); };
    const unsigned char head = byteAt(0);
    if (size == 1)
        return head == ZeroByte ? std::optional<Scaled>(Scaled{}) : std::nullopt;
    const bool negative = head < ZeroByte;
    qsizetype end = size;
    if (negative && byteAt(end - 1) == NegativeTerminator)
        --end;
    const qsizetype pairs = end - 1;
    if (pairs < 1 || pairs > MaxExactPairs)
        return std::nullopt;
    const int exponent = negative ? NegativeExponentBase - head : head - PositiveExponentBase;
    qint64 mantissa = 0;
    for (qsizetype i = 1; i < end; ++i) {
        const int pair = negative ? 101 - byteAt(i) : byteAt(i) - 1;
        if (pair < 0 || pair > 99)
            return std::nullopt;
        mantissa = mantissa * 100 + pair;
    }
    // value = mantissa * 100^(exponent - pairs + 1)
    int power = exponent - int(pairs) + 1;
    for (; power > 0; --power) {
        if (__builtin_mul_overflow(mantissa, qint64(100), &mantissa))
            return std::nullopt;
    }
    int scale = -2 * power;
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    constexpr int MaxScale = 18;
    if (scale > MaxScale)
        return std::nullopt;
    return Scaled{negative ? -mantissa : mantissa, scale};
}

QByteArray OracleNumber::textToVar(const QString &text)
{
    QByteArray buffer = fromText(text);
    buffer.prepend(char(buffer.size()));
    buffer.resize(VarSize, '\0');
    return buffer;
}
