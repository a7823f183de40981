#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

// An exact decimal number of any length, for NUMBER and BCD values that a double would round.
// Held as sign, decimal digits and the count of digits after the point, normalised so that equal
// numbers have equal representations (no leading or trailing zeros, no negative zero).
class Decimal
{
public:
    Decimal() = default; // zero
    static Decimal fromInt64(qint64 value);
    // mantissa * 10^-scale.
    static Decimal fromScaled(qint64 mantissa, int scale);

    // Parses an optional sign, digits and an optional fraction after `decimalPoint`, with an
    // optional exponent ("1.5E-3"). Blanks around the number are allowed; nothing else.
    static std::optional<Decimal> parse(QStringView text, QChar decimalPoint = u'.');

    // The number as mantissa * 10^-scale with the smallest scale >= 0, when the mantissa has at
    // most 18 digits: the compact form that memory tables keep.
    struct Scaled
    {
        qint64 mantissa;
        int scale;
    };
    std::optional<Scaled> toScaled() const;

    QString toString(QChar decimalPoint = u'.') const;
    double toDouble() const;
    bool isZero() const { return m_digits.isEmpty(); }
    bool isNegative() const { return m_negative; }

    // Exact sum and difference, of any length.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);

    friend bool operator==(const Decimal &, const Decimal &) = default;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    void normalise();

    bool m_negative = false;
    QByteArray m_digits; // ASCII digits, most significant first
    int m_scale = 0;     // digits of m_digits that lie after the decimal point
};

Q_DECLARE_METATYPE(Decimal)
