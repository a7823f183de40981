#include "platform/data/Decimal.h"

#include <QVariant>
#include <algorithm>
#include <cstring>

namespace {

// QVariant's toDouble(), toLongLong(), toInt() and toString() read a Decimal as they read other numbers.
const bool convertersRegistered = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return qRound64(d.toDouble()); });
    QMetaType::registerConverter<Decimal, int>([](const Decimal &d) { return int(qRound64(d.toDouble())); });
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
    return true;
}();

} // namespace

Decimal Decimal::fromInt64(qint64 value)
{
    Decimal result;
    result.m_negative = value < 0;
    // Through the unsigned magnitude so that the smallest qint64 converts too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    result.m_digits = QByteArray::number(magnitude);
    result.normalise();
    return result;
}

Decimal Decimal::fromScaled(qint64 mantissa, int scale)
{
    Decimal result = fromInt64(mantissa);
    if (result.isZero())
        return result;
    if (scale < 0)
        result.m_digits.append(QByteArray(-scale, '0'));
    else
        result.m_scale = scale;
    result.normalise();
    return result;
}

std::optional<Decimal::Scaled> Decimal::toScaled() const
{
    if (m_digits.size() > 18)
        return std::nullopt;
    qint64 mantissa = 0;
    for (const char digit : m_digits)
        mantissa = mantissa * 10 + (digit - '0');
    return Scaled{m_negative ? -mantissa : mantissa, m_scale};
}

std::optional<Decimal> Decimal::parse(QStringView text, QChar decimalPoint)
{
    text = text.trimmed();
    Decimal result;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        result.m_negative = text[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            result.m_digits.append(char(c.unicode()));
            if (inFraction)
                ++result.m_scale;
            anyDigit = true;
        } else if (c == decimalPoint && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != u'e' && text[i] != u'E')
            return std::nullopt;
        bool ok = false;
        const int exponent = text.mid(i + 1).toInt(&ok);
        if (!ok || exponent > 100000 || exponent < -100000)
            return std::nullopt;
        result.m_scale -= exponent;
        if (result.m_scale < 0) {
            result.m_digits.append(QByteArray(-result.m_scale, '0'));
            result.m_scale = 0;
        }
    }
    result.normalise();
    return result;
}

void Decimal::normalise()
{
    qsizetype trailing = 0;
    while (trailing < m_scale && m_digits.at(m_digits.size() - 1 - trailing) == '0')
        ++trailing;
    m_digits.chop(trailing);
    m_scale -= int(trailing);
    // Leading zeros go too, also those after the point: 0.05 is held as "5" with scale 2.
    qsizetype leading = 0;
    while (leading < m_digits.size() && m_digits.at(leading) == '0')
        ++leading;
    m_digits.remove(0, leading);
    if (m_digits.isEmpty()) {
        m_digits.clear();
        m_scale = 0;
        m_negative = false;
    }
}

QString Decimal::toString(QChar decimalPoint) const
{
    if (isZero())
        return QStringLiteral("0");
    QString result;
    if (m_negative)
        result += u'-';
    const qsizetype integerDigits = m_digits.size() - m_scale;
    if (integerDigits <= 0)
        result += u'0';
    else
        result += QLatin1StringView(m_digits.left(integerDigits));
    if (m_scale > 0) {
        result += decimalPoint;
        if (integerDigits < 0)
            result += QString(-integerDigits, u'0');
        result += QLatin1StringView(m_digits.right(std::min<qsizetype>(m_scale, m_digits.size())));
    }
    return result;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_negative != b.m_negative)
        return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    const auto magnitude = [&]() {
        const qsizetype aInteger = a.m_digits.size() - a.m_scale;
        const qsizetype bInteger = b.m_digits.size() - b.m_scale;
        if (a.isZero() || b.isZero())
            return a.isZero() == b.isZero() ? std::strong_ordering::equal
                   : a.isZero()             ? std::strong_ordering::less
                                            : std::strong_ordering::greater;
        if (aInteger != bInteger)
            return aInteger <=> bInteger;
        // Same count of integer digits: the digit strings compare like the numbers.
        const int order = std::memcmp(a.m_digits.constData(), b.m_digits.constData(),
                                      size_t(std::min(a.m_digits.size(), b.m_digits.size())));
        if (order != 0)
            return order <=> 0;
        return a.m_digits.size() <=> b.m_digits.size();
    }();
    if (a.m_negative)
        return 0 <=> magnitude;
    return magnitude;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    // Both magnitudes as digit strings of one scale and one length, so that they add digit by digit.
    const int scale = std::max(a.m_scale, b.m_scale);
    const qsizetype integerDigits = std::max<qsizetype>({a.m_digits.size() - a.m_scale, b.m_digits.size() - b.m_scale, 0});
    const auto aligned = [&](const Decimal &d) -> QByteArray {
        const QByteArray digits = d.m_digits + QByteArray(scale - d.m_scale, '0');
        return QByteArray(integerDigits + scale - digits.size(), '0') + digits;
    };
    const QByteArray x = aligned(a);
    const QByteArray y = aligned(b);
    Decimal result;
    result.m_scale = scale;
    QByteArray digits(x.size() + 1, '0');
    if (a.m_negative == b.m_negative) {
        int carry = 0;
        for (qsizetype i = x.size() - 1; i >= 0; --i) {
            const int sum = (x.at(i) - '0') + (y.at(i) - '0') + carry;
            digits[i + 1] = char('0' + sum % 10);
            carry = sum / 10;
        }
        digits[0] = char('0' + carry);
        result.m_negative = a.m_negative;
    } else {
        const bool xLarger = std::memcmp(x.constData(), y.constData(), size_t(x.size())) >= 0;
        const QByteArray &larger = xLarger ? x : y;
        const QByteArray &smaller = xLarger ? y : x;
        int borrow = 0;
        for (qsizetype i = x.size() - 1; i >= 0; --i) {
            int difference = (larger.at(i) - '0') - (smaller.at(i) - '0') - borrow;
            borrow = difference < 0 ? 1 : 0;
            digits[i + 1] = char('0' + difference + 10 * borrow);
        }
        result.m_negative = xLarger ? a.m_negative : b.m_negative;
    }
    result.m_digits = digits;
    result.normalise();
    return result;
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    Decimal negated = b;
    negated.m_negative = !b.m_negative && !b.isZero();
    return a + negated;
}
