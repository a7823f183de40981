/*
 * Stores one field's values for all rows, in a layout chosen by the kind of value: packed numbers
 * with null flags, scaled mantissas, pooled characters or plain variants. MemTableColumn::create
 * picks the class; rows are addressed by index, so the parallel arrays inside a column must grow
 * and shrink together. Values enter through append, appendValue or a typed append such as
 * appendInteger. A column that overrides a typed append stores the value directly, while the base
 * version wraps it in a QVariant, coerces it to the column's kind and hands it to append.
 */
#include "platform/data/MemTableColumn.h"

#include "platform/data/BitFlags.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/PodVector.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 msecsPerDay = 86400000;

// An invalid QVariant and a typed one that holds a null both count as null, so the typed columns
// have a single null state whatever type the null came with.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Needs nothing but operator<, so the same three-way result serves qint64, double and Decimal.
template<class T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Shared by DateTimeCodec::decode and the base appendDateTime, so both build a moment from day and
// milliseconds in the same way.
QDateTime wallClock(qint64 julianDay, int msecsOfDay)
{
    return QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecsOfDay));
}

// Works on std::vector as well as on the pools and flag arrays here; the check spares a call when
// there is no room to give back.
template<class Vector>
void squeezeVector(Vector &vector)
{
    if (vector.capacity() > vector.size())
        vector.shrink_to_fit();
}

// Numbers of one type with a null flag per row; `Codec` maps between the number and the QVariant.
template<class T, class Codec>
class NumberColumn : public MemTableColumn
{
public:
    using MemTableColumn::MemTableColumn;

    int size() const override { return int(m_values.size()); }
    // The flag has to be asked first: the number kept under a null is T(), which would decode to
    // an ordinary value such as 0 or false.
    QVariant get(int row) const override { return m_null[size_t(row)] ? QVariant() : Codec::decode(m_values[size_t(row)]); }
    // A null still overwrites the number with T(), so no old value lingers under the flag, and
    // Codec::encode is not called for nulls.
    void set(int row, const QVariant &value) override
    {
        m_null.set(size_t(row), isNull(value));
        m_values[size_t(row)] = isNull(value) ? T() : Codec::encode(value);
    }
    void append(const QVariant &value) override
    {
        if (isNull(value))
            appendNull();
        else
            appendNumber(Codec::encode(value));
    }
    void appendNull() override
    {
        m_null.push_back(true);
        m_values.push_back(T());
    }
    // The direct copy needs the same T and the same Codec. A date column and a time column both
    // hold qint64 but count different things, so the cast fails for such a pair and the base
    // version converts row by row instead.
    void appendRange(const MemTableColumn &source, int first, int count) override
    {
        const auto *same = dynamic_cast<const NumberColumn *>(&source);
        if (!same) {
            MemTableColumn::appendRange(source, first, count);
            return;
        }
        reserve(size() + count);
        for (int row = first; row < first + count; ++row) {
            // The flag travels with the raw number, so nulls need no branch and nothing is decoded
            // on the way.
            m_null.push_back(same->m_null[size_t(row)]);
            m_values.push_back(same->m_values[size_t(row)]);
        }
    }
    void remove(int row) override
    {
        m_null.erase(size_t(row));
        m_values.erase(size_t(row));
    }
    void clear() override
    {
        m_null.clear();
        m_values.clear();
    }
    void reserve(int rows) override
    {
        m_null.reserve(size_t(rows));
        m_values.reserve(size_t(rows));
    }
    void squeeze() override
    {
        squeezeVector(m_null);
        squeezeVector(m_values);
    }
    // Nulls sort before all numbers and equal to each other: with a null and b not, 0 - 1 gives
    // -1; with both null, 0 - 0 gives 0.
    int compare(int a, int b) const override
    {
        const bool aNull = m_null[size_t(a)];
        const bool bNull = m_null[size_t(b)];
        if (aNull || bNull)
            return int(bNull) - int(aNull);
        return order(m_values[size_t(a)], m_values[size_t(b)]);
    }
    // Null flags are counted as one bit each, hence the division by 8.
    size_t memoryUsage() const override { return m_values.capacity() * sizeof(T) + m_null.capacity() / 8; }

protected:
    // Takes a number already in the column's stored form. The typed appends of the derived columns
    // end here, past Codec::encode and coerceFieldValue.
    void appendNumber(T value)
    {
        m_null.push_back(false);
        m_values.push_back(value);
    }

private:
    PodVector<T> m_values;
    BitFlags m_null;
};

// The codecs see non-null values only, since NumberColumn tests for null before encoding and
// before decoding. Their numbers must order like the values they stand for, because compare looks
// at the numbers alone.
struct IntegerCodec
{
    static qint64 encode(const QVariant &v) { return v.toLongLong(); }
    static QVariant decode(qint64 v) { return QVariant(qlonglong(v)); }
};
struct RealCodec
{
    static double encode(const QVariant &v) { return v.toDouble(); }
    static QVariant decode(double v) { return QVariant(v); }
};
struct BooleanCodec
{
    // True becomes exactly 1, so two true values compare equal and false sorts before true.
    static char encode(const QVariant &v) { return v.toBool() ? 1 : 0; }
    static QVariant decode(char v) { return QVariant(v != 0); }
};
struct DateCodec
{
    static qint64 encode(const QVariant &v) { return v.toDate().toJulianDay(); }
    static QVariant decode(qint64 v) { return QVariant(QDate::fromJulianDay(v)); }
};
struct TimeCodec
{
    // A time of day stays below 86400000 milliseconds, so the narrowing to int in decode loses
    // nothing.
    static qint64 encode(const QVariant &v) { return v.toTime().msecsSinceStartOfDay(); }
    static QVariant decode(qint64 v) { return QVariant(QTime::fromMSecsSinceStartOfDay(int(v))); }
};
// Wall-clock date and time as one number (Julian day and milliseconds), free of time zones.
struct DateTimeCodec
{
    // Day times milliseconds per day, plus the time: day 2 at one second past midnight gives 2 *
    // 86400000 + 1000 = 172801000. Later moments give larger numbers, which is what compare relies
    // on.
    static qint64 encode(const QVariant &v)
    {
        const QDateTime dateTime = v.toDateTime();
        return dateTime.date().toJulianDay() * msecsPerDay + dateTime.time().msecsSinceStartOfDay();
    }
    // The remainder must end up in 0 .. 86399999 to be a time of day. For v = -1 the day is -((1 +
    // 86399999) / 86400000) = -1 and the time is -1 + 86400000 = 86399999, the last millisecond of
    // the day before day 0; plain division would give day 0 and a negative time.
    static QVariant decode(qint64 v)
    {
        // Floor division: days before the Julian epoch are negative.
        const qint64 day = v >= 0 ? v / msecsPerDay : -((-v + msecsPerDay - 1) / msecsPerDay);
        return QVariant(wallClock(day, int(v - day * msecsPerDay)));
    }
};

class IntegerColumn final : public NumberColumn<qint64, IntegerCodec>
{
public:
    using NumberColumn::NumberColumn;
    void appendInteger(qint64 value) override { appendNumber(value); }
};

class RealColumn final : public NumberColumn<double, RealCodec>
{
public:
    using NumberColumn::NumberColumn;
    void appendReal(double value) override { appendNumber(value); }
    // An integer is converted here without a QVariant; beyond 2^53 a double can't hold every
    // integer, so such a value may be rounded.
    void appendInteger(qint64 value) override { appendNumber(double(value)); }
};

class DateTimeColumn final : public NumberColumn<qint64, DateTimeCodec>
{
public:
    using NumberColumn::NumberColumn;
    // Has to stay the same formula as DateTimeCodec::encode: get and compare can't tell which way
    // a value came in.
    void appendDateTime(qint64 julianDay, int msecsOfDay) override { appendNumber(julianDay * msecsPerDay + msecsOfDay); }
};

// Exact numbers: those of up to 18 digits as a 64-bit mantissa and a scale, longer ones as
// Decimal values on the side (the mantissa then holds their index there).
class DecimalColumn final : public MemTableColumn
{
public:
    using MemTableColumn::MemTableColumn;

    int size() const override { return int(m_scales.size()); }
    // Only the scale tells a null; its mantissa is 0 when the null came through encode or
    // appendNull, the same as for the number zero.
    QVariant get(int row) const override
    {
        const qint8 scale = m_scales[size_t(row)];
        if (scale == nullScale)
            return QVariant();
        return QVariant::fromValue(decimalAt(size_t(row)));
    }
    void set(int row, const QVariant &value) override
    {
        const auto [mantissa, scale] = encode(value);
        m_mantissas[size_t(row)] = mantissa;
        m_scales[size_t(row)] = scale;
    }
    // Reads the variant as a Decimal without coercing it; input of other types is brought to the
    // column's kind in appendConverted before it arrives here.
    void append(const QVariant &value) override
    {
        const auto [mantissa, scale] = encode(value);
        m_mantissas.push_back(mantissa);
        m_scales.push_back(scale);
    }
    void appendNull() override
    {
        m_mantissas.push_back(0);
        m_scales.push_back(nullScale);
    }
    void appendInteger(qint64 value) override { appendScaled(value, 0); }
    // Trailing zeros go first: 12500 at scale 3 (12.500) becomes 125 at scale 1, and 0 at any
    // positive scale becomes 0 at scale 0. Stripping before the range check also lets
    // 1234567890123456000 at scale 3, which has 19 digits, fit as 1234567890123456 at scale 0.
    void appendScaled(qint64 mantissa, int scale) override
    {
        // Equal numbers get equal forms, so that most comparisons are of mantissas alone.
        while (scale > 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --scale;
        }
        constexpr qint64 mantissaLimit = 999'999'999'999'999'999;
        // What doesn't fit the short form, a negative scale included, goes through Decimal and
        // encode, which decides between a mantissa and an entry in m_long.
        if (scale < 0 || scale > maxScale || mantissa > mantissaLimit || mantissa < -mantissaLimit) {
            append(QVariant::fromValue(Decimal::fromScaled(mantissa, scale)));
            return;
        }
        m_mantissas.push_back(mantissa);
        m_scales.push_back(qint8(scale));
    }
    // A long number's entry in m_long is left in place: erasing it would shift the entries after
    // it, and other rows hold their indexes.
    void remove(int row) override
    {
        m_mantissas.erase(size_t(row));
        m_scales.erase(size_t(row));
    }
    void clear() override
    {
        m_mantissas.clear();
        m_scales.clear();
        // Swapping with an empty vector frees the storage, which clear() alone would keep. The
        // entries can go because the mantissas that index them have just been dropped.
        std::vector<Decimal>().swap(m_long);
    }
    void reserve(int rows) override
    {
        m_mantissas.reserve(size_t(rows));
        m_scales.reserve(size_t(rows));
    }
    void squeeze() override
    {
        squeezeVector(m_mantissas);
        squeezeVector(m_scales);
        squeezeVector(m_long);
    }
    // Nulls come first, as in the number columns. Mantissas can be compared directly only at the
    // same scale: 125 and 13 at scale 1 order as 12.5 and 1.3, but 125 at scale 1 against 13 at
    // scale 0 is 12.5 against 13.
    int compare(int a, int b) const override
    {
        const qint8 aScale = m_scales[size_t(a)];
        const qint8 bScale = m_scales[size_t(b)];
        if (aScale == nullScale || bScale == nullScale)
            return int(bScale == nullScale) - int(aScale == nullScale);
        // Two long numbers share longScale, but their mantissas are positions in m_long and say
        // nothing about size, so they must be excluded here.
        if (aScale == bScale && aScale != longScale)
            return order(m_mantissas[size_t(a)], m_mantissas[size_t(b)]);
        return order(decimalAt(size_t(a)), decimalAt(size_t(b)));
    }
    size_t memoryUsage() const override
    {
        size_t bytes = m_mantissas.capacity() * sizeof(qint64) + m_scales.capacity() + m_long.capacity() * sizeof(Decimal);
        // A long number's digits, with the allocation's own header.
        for (const Decimal &value : m_long)
            bytes += value.isZero() ? 0 : size_t(value.toString().size()) + 32;
        return bytes;
    }

private:
    // Both markers are negative and so lie outside 0 .. maxScale, the range appendScaled stores.
    // maxScale is the largest value a qint8 holds.
    static constexpr qint8 nullScale = -128;
    static constexpr qint8 longScale = -127;
    static constexpr int maxScale = 127;

    // The row must not be null: nullScale would be taken for a real scale. Both get and compare
    // check for it before calling.
    Decimal decimalAt(size_t row) const
    {
        const qint8 scale = m_scales[row];
        return scale == longScale ? m_long[size_t(m_mantissas[row])] : Decimal::fromScaled(m_mantissas[row], scale);
    }

    // Not a pure conversion: a long number is added to m_long, and the returned mantissa is its
    // index there. Call it once per value stored, or entries pile up that no row refers to.
    std::pair<qint64, qint8> encode(const QVariant &value)
    {
        if (isNull(value))
            return {0, nullScale};
        const Decimal decimal = value.value<Decimal>();
        if (const auto scaled = decimal.toScaled(); scaled && scaled->scale <= maxScale)
            return {scaled->mantissa, qint8(scaled->scale)};
        // A replaced long value stays behind in m_long until the column is cleared.
        m_long.push_back(decimal);
        return {qint64(m_long.size() - 1), longScale};
    }

    PodVector<qint64> m_mantissas;
    PodVector<qint8> m_scales; // nullScale, longScale or the scale of the mantissa
    std::vector<Decimal> m_long;
};

// Text values in one character pool, one byte a character while every character is Latin-1, two
// from the first that is not. While every value has the same length and none is null (codes,
// flags, ROWIDs) the values lie end to end and need no offset or length of their own; the first
// other value or change spreads them out. A changed or removed value leaves garbage behind, which
// is compacted away once it outweighs the live text.
class TextColumn final : public MemTableColumn
{
public:
    using MemTableColumn::MemTableColumn;

    // While the values are even, m_lengths is empty and m_evenRows is the row count.
    int size() const override { return m_evenRows >= 0 ? m_evenRows : int(m_lengths.size()); }
    QVariant get(int row) const override
    {
        const qint32 length = lengthOf(row);
        if (length < 0)
            return QVariant();
        const qint64 offset = offsetOf(row);
        return QVariant(m_wide ? QString(reinterpret_cast<const QChar *>(m_widePool.data() + offset), length)
                               : QString::fromLatin1(m_latin1Pool.data() + offset, length));
    }
    // Values need their own places before one can change, so the column is spread first. The new
    // text goes to the end of the pool even when it would fit the old place, and the old
    // characters are counted as garbage.
    void set(int row, const QVariant &value) override
    {
        spread();
        const qint32 old = m_lengths[size_t(row)];
        // A null has length -1, which would turn into a huge number as size_t.
        if (old > 0)
            m_garbage += size_t(old);
        if (isNull(value))
            m_lengths[size_t(row)] = -1;
        else
            store(size_t(row), value.toString());
        compactIfWasteful();
    }
    void append(const QVariant &value) override
    {
        if (isNull(value))
            appendNull();
        else
            appendText(value.toString());
    }
    // Evenness has no way to express a null, so the first one spreads the column. The offset 0 is
    // a filler; the length -1 keeps it from being used.
    void appendNull() override
    {
        spread();
        m_offsets.push_back(0);
        m_lengths.push_back(-1);
    }
    // placeNext must run before the characters are added, because it takes the pool's current size
    // as the new value's offset. A narrow pool is widened before that if the text needs it, so the
    // later cast to char loses nothing.
    void appendText(QStringView text) override
    {
        if (!m_wide && !isLatin1(text))
            widen();
        placeNext(qint32(text.size()));
        if (m_wide) {
            m_widePool.append(text.utf16(), size_t(text.size()));
            return;
        }
        char *room = m_latin1Pool.extend(size_t(text.size()));
        for (const QChar c : text)
            *room++ = char(c.unicode());
    }
    // Pure ASCII bytes go into the narrow pool without decoding. Other input is decoded to UTF-16
    // first, since a character beyond ASCII takes several bytes in UTF-8 but one in Latin-1.
    void appendUtf8(QByteArrayView text) override
    {
        if (m_wide || !isAscii(text)) {
            appendText(QString::fromUtf8(text));
            return;
        }
        // ASCII is its own Latin-1.
        appendLatin1(text.data(), qint32(text.size()));
    }
    // Copies from another text column without building a QString per row. A wide source doesn't by
    // itself make this column wide: appendText widens only when a copied value has a character
    // beyond Latin-1.
    void appendRange(const MemTableColumn &source, int first, int count) override
    {
        const auto *text = dynamic_cast<const TextColumn *>(&source);
        if (!text) {
            MemTableColumn::appendRange(source, first, count);
            return;
        }
        reserve(size() + count);
        // The characters at once: growing a large pool step by step copies it again and again.
        size_t characters = 0;
        for (int row = first; row < first + count; ++row)
            characters += size_t(std::max<qint32>(text->lengthOf(row), 0));
        if (m_wide || text->m_wide)
            m_widePool.reserve(m_widePool.size() + characters);
        else
            m_latin1Pool.reserve(m_latin1Pool.size() + characters);
        for (int row = first; row < first + count; ++row) {
            const qint32 length = text->lengthOf(row);
            if (length < 0)
                appendNull();
            else if (text->m_wide)
                appendText(text->wideText(row));
            else
                appendLatin1(text->m_latin1Pool.data() + text->offsetOf(row), length);
        }
    }
    // Spreading comes first because even values derive their offsets from the row number, and that
    // would be wrong for the rows after the removed one. The characters stay in the pool as
    // garbage until it is compacted.
    void remove(int row) override
    {
        spread();
        if (m_lengths[size_t(row)] > 0)
            m_garbage += size_t(m_lengths[size_t(row)]);
        m_offsets.erase(size_t(row));
        m_lengths.erase(size_t(row));
        compactIfWasteful();
    }
    // Besides dropping the values, this is the one way back to one-byte and even storage; removing
    // the rows one by one leaves the column spread and, if it was wide, wide.
    void clear() override
    {
        m_latin1Pool.clear();
        m_widePool.clear();
        m_offsets.clear();
        m_lengths.clear();
        m_wide = false;
        m_garbage = 0;
        m_evenRows = 0;
        m_evenLength = 0;
    }
    void reserve(int rows) override
    {
        // Even values use neither offsets nor lengths, so room for them would be wasted.
        if (m_evenRows >= 0)
            return;
        m_offsets.reserve(size_t(rows));
        m_lengths.reserve(size_t(rows));
    }
    void squeeze() override
    {
        squeezeVector(m_latin1Pool);
        squeezeVector(m_widePool);
        squeezeVector(m_offsets);
        squeezeVector(m_lengths);
    }
    // Nulls sort first, also before empty text, whose length is 0 and not -1. When one narrow
    // value begins with the other, the shorter comes first: "ab" against "abc" has equal first 2
    // bytes, then 2 - 3 is negative.
    int compare(int a, int b) const override
    {
        const qint32 aLength = lengthOf(a);
        const qint32 bLength = lengthOf(b);
        if (aLength < 0 || bLength < 0)
            return int(bLength < 0) - int(aLength < 0);
        int result = 0;
        if (m_wide) {
            result = wideText(a).compare(wideText(b));
        } else {
            // Latin-1 characters are their own code points: bytes order like the characters.
            const int bytes = std::memcmp(m_latin1Pool.data() + offsetOf(a), m_latin1Pool.data() + offsetOf(b),
                                          size_t(std::min(aLength, bLength)));
            result = bytes != 0 ? bytes : aLength - bLength;
        }
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // With `partial` the stored value must begin with the text, otherwise be as long as it; the
    // length test settles many rows before a character is read and keeps the compared part inside
    // the value. A null matches nothing, not even empty text.
    bool textMatches(int row, QStringView text, Qt::CaseSensitivity cs, bool partial) const override
    {
        const qint32 length = lengthOf(row);
        if (length < 0 || (partial ? length < text.size() : length != text.size()))
            return false;
        const qsizetype compared = partial ? text.size() : length;
        if (m_wide)
            return QStringView(wideText(row)).first(compared).compare(text, cs) == 0;
        return QLatin1StringView(m_latin1Pool.data() + offsetOf(row), compared).compare(text, cs) == 0;
    }
    size_t memoryUsage() const override
    {
        return m_latin1Pool.capacity() + m_widePool.capacity() * sizeof(char16_t) + m_offsets.capacity() * sizeof(qint64)
               + m_lengths.capacity() * sizeof(qint32);
    }

private:
    // Or-ing the bytes together leaves the top bit set if one byte had it, so a single test at the
    // end is enough; empty text passes.
    static bool isAscii(QByteArrayView text)
    {
        unsigned char any = 0;
        for (const char c : text)
            any |= static_cast<unsigned char>(c);
        return any < 0x80;
    }
    // The same accumulation for UTF-16 units: a bit above the low eight in one of them brings the
    // result to 0x100 or more.
    static bool isLatin1(QStringView text)
    {
        char16_t any = 0;
        for (const QChar c : text)
            any |= c.unicode();
        return any < 0x100;
    }

    qint32 lengthOf(int row) const { return m_evenRows >= 0 ? m_evenLength : m_lengths[size_t(row)]; }
    // The row is widened to qint64 before multiplying, so a large pool's offset doesn't overflow
    // an int.
    qint64 offsetOf(int row) const { return m_evenRows >= 0 ? qint64(row) * m_evenLength : m_offsets[size_t(row)]; }

    // Makes room for the place of a value of `length` characters about to be added at the pool's end.
    void placeNext(qint32 length)
    {
        if (m_evenRows == 0)
            m_evenLength = length;
        if (m_evenRows >= 0 && length == m_evenLength) {
            ++m_evenRows;
            return;
        }
        spread();
        m_offsets.push_back(qint64(m_wide ? m_widePool.size() : m_latin1Pool.size()));
        m_lengths.push_back(length);
    }

    // Gives every value its own offset and length, as changes and uneven values need.
    void spread()
    {
        if (m_evenRows < 0)
            return;
        const size_t rows = size_t(m_evenRows);
        m_evenRows = -1;
        qint64 *offsets = m_offsets.extend(rows);
        qint32 *lengths = m_lengths.extend(rows);
        for (size_t row = 0; row < rows; ++row) {
            offsets[row] = qint64(row) * m_evenLength;
            lengths[row] = m_evenLength;
        }
    }

    // The characters must be Latin-1. In a wide pool they pass through unsigned char, or a byte
    // such as 0xE9 could be sign-extended to 0xFFE9 where char is signed.
    void appendLatin1(const char *chars, qint32 length)
    {
        placeNext(length);
        if (m_wide) {
            char16_t *room = m_widePool.extend(size_t(length));
            for (qint32 i = 0; i < length; ++i)
                room[i] = char16_t(static_cast<unsigned char>(chars[i]));
            return;
        }
        m_latin1Pool.append(chars, size_t(length));
    }

    // A view into the pool, not a copy: it holds only as long as the pool isn't changed. It may be
    // called only for non-null rows of a wide column.
    QStringView wideText(int row) const { return QStringView(m_widePool.data() + offsetOf(row), lengthOf(row)); }

    // A new value for a row of spread values.
    void store(size_t row, QStringView text)
    {
        if (!m_wide && !isLatin1(text))
            widen();
        m_lengths[row] = qint32(text.size());
        if (m_wide) {
            m_offsets[row] = qint64(m_widePool.size());
            m_widePool.append(text.utf16(), size_t(text.size()));
            return;
        }
        m_offsets[row] = qint64(m_latin1Pool.size());
        char *room = m_latin1Pool.extend(size_t(text.size()));
        for (const QChar c : text)
            *room++ = char(c.unicode());
    }

    // Copies the whole pool, garbage included, one unit for each byte. Since offsets and lengths
    // count characters and not bytes, they stay valid as they are, for even and spread values
    // alike.
    void widen()
    {
        char16_t *wide = m_widePool.extend(m_latin1Pool.size());
        for (size_t i = 0; i < m_latin1Pool.size(); ++i)
            wide[i] = char16_t(static_cast<unsigned char>(m_latin1Pool[i]));
        m_latin1Pool.clear();
        m_wide = true;
    }

    // Compacts when the garbage is at least 4096 characters and at least half the pool: with 10000
    // characters in the pool, at 5000 but not at 4999. The first limit spares small pools, the
    // second keeps the copying in proportion to what was discarded.
    void compactIfWasteful()
    {
        const size_t poolSize = m_wide ? m_widePool.size() : m_latin1Pool.size();
        if (m_garbage < 4096 || m_garbage * 2 < poolSize)
            return;
        if (m_wide)
            compact(m_widePool);
        else
            compact(m_latin1Pool);
        m_garbage = 0;
    }

    // Expects spread values whose lengths are up to date, so that the live text is exactly the
    // pool's size minus the garbage. Live values are copied in row order and get new offsets;
    // nulls are skipped and keep a meaningless one.
    template<class Pool>
    void compact(Pool &from)
    {
        Pool pool;
        pool.reserve(from.size() - m_garbage);
        for (size_t row = 0; row < m_offsets.size(); ++row) {
            if (m_lengths[row] < 0)
                continue;
            const qint64 offset = qint64(pool.size());
            pool.append(from.data() + m_offsets[row], size_t(m_lengths[row]));
            m_offsets[row] = offset;
        }
        from.swap(pool);
    }

    bool m_wide = false;
    PodVector<char> m_latin1Pool;
    PodVector<char16_t> m_widePool;
    // While every value is even (same length, none null): their count and length; -1 once spread.
    int m_evenRows = 0;
    qint32 m_evenLength = 0;
    PodVector<qint64> m_offsets; // spread values only
    PodVector<qint32> m_lengths; // spread values only; -1 for null
    size_t m_garbage = 0;
};

// Byte strings and opaque values, held as they are.
class VariantColumn final : public MemTableColumn
{
public:
    using MemTableColumn::MemTableColumn;

    int size() const override { return int(m_values.size()); }
    QVariant get(int row) const override { return m_values[size_t(row)]; }
    void set(int row, const QVariant &value) override { m_values[size_t(row)] = value; }
    void append(const QVariant &value) override { m_values.push_back(value); }
    void remove(int row) override { m_values.erase(m_values.begin() + row); }
    void clear() override { std::vector<QVariant>().swap(m_values); }
    void reserve(int rows) override { m_values.reserve(size_t(rows)); }
    void squeeze() override { squeezeVector(m_values); }
    // Stored variants have no order of their own here, so the field's kind decides how they
    // compare.
    int compare(int a, int b) const override { return compareFieldValues(kind(), m_values[size_t(a)], m_values[size_t(b)]); }
    size_t memoryUsage() const override
    {
        size_t bytes = m_values.capacity() * sizeof(QVariant);
        // Byte strings live apart from their variants, behind an allocation header.
        for (const QVariant &value : m_values)
            if (value.typeId() == QMetaType::QByteArray)
                bytes += size_t(value.toByteArray().capacity()) + 32;
        return bytes;
    }

private:
    std::vector<QVariant> m_values;
};

} // namespace

// The general way, for columns without a text pool: it builds the value's text for each call.
// TextColumn overrides it to compare in place.
bool MemTableColumn::textMatches(int row, QStringView text, Qt::CaseSensitivity cs, bool partial) const
{
    const QString stored = get(row).toString();
    return partial ? stored.startsWith(text, cs) : stored.compare(text, cs) == 0;
}

// The common end of the base typed appends: the value is brought to the column's kind before the
// virtual append stores it.
void MemTableColumn::appendConverted(const QVariant &value)
{
    append(coerceFieldValue(m_kind, value));
}

// Picks the typed append by the variant's own type, not by the column's kind. An integer put in a
// DecimalColumn thus goes to its appendInteger and needs no conversion, while in a text column the
// base appendInteger coerces it.
void MemTableColumn::appendValue(const QVariant &value)
{
    if (isNull(value)) {
        appendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
        appendInteger(value.toLongLong());
        return;
    case QMetaType::Int:
        appendInteger(value.toInt());
        return;
    case QMetaType::Double:
        appendReal(value.toDouble());
        return;
    case QMetaType::QString:
        // Reads the string inside the variant without copying it; the cast holds because typeId()
        // has just shown that it is a QString.
        appendText(*static_cast<const QString *>(value.constData()));
        return;
    default:
        appendConverted(value);
    }
}

// Works between columns of different classes, at the cost of a QVariant per row. Overrides fall
// back to it when the source isn't of their own class.
void MemTableColumn::appendRange(const MemTableColumn &source, int first, int count)
{
    reserve(size() + count);
    for (int row = first; row < first + count; ++row)
        appendValue(source.get(row));
}

void MemTableColumn::appendInteger(qint64 value)
{
    appendConverted(QVariant(qlonglong(value)));
}

void MemTableColumn::appendReal(double value)
{
    appendConverted(QVariant(value));
}

void MemTableColumn::appendScaled(qint64 mantissa, int scale)
{
    appendConverted(QVariant::fromValue(Decimal::fromScaled(mantissa, scale)));
}

void MemTableColumn::appendDateTime(qint64 julianDay, int msecsOfDay)
{
    appendConverted(QVariant(wallClock(julianDay, msecsOfDay)));
}

void MemTableColumn::appendText(QStringView text)
{
    appendConverted(QVariant(text.toString()));
}

// Goes through the virtual appendText, so a column that overrides only that one still gets the
// decoded text.
void MemTableColumn::appendUtf8(QByteArrayView text)
{
    appendText(QString::fromUtf8(text));
}

// Value classes without a typed append of their own, namely boolean, date and time, use
// NumberColumn as it is; the others get a derived or separate class.
std::unique_ptr<MemTableColumn> MemTableColumn::create(FieldKind kind)
{
    switch (valueClassOf(kind)) {
    case ValueClass::Text:
        return std::make_unique<TextColumn>(kind);
    case ValueClass::Integer:
        return std::make_unique<IntegerColumn>(kind);
    case ValueClass::Real:
        return std::make_unique<RealColumn>(kind);
    case ValueClass::Decimal:
        return std::make_unique<DecimalColumn>(kind);
    case ValueClass::Boolean:
        return std::make_unique<NumberColumn<char, BooleanCodec>>(kind);
    case ValueClass::Date:
        return std::make_unique<NumberColumn<qint64, DateCodec>>(kind);
    case ValueClass::Time:
        return std::make_unique<NumberColumn<qint64, TimeCodec>>(kind);
    case ValueClass::DateTime:
        return std::make_unique<DateTimeColumn>(kind);
    case ValueClass::Bytes:
    case ValueClass::Opaque:
        break;
    }
    return std::make_unique<VariantColumn>(kind);
}
