#include "platform/data/MemTableColumn.h"

#include "platform/data/FieldValue.h"

#include <QDateTime>
#include <vector>

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

template<class T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers of one type with a null flag per row; `Codec` maps between the number and the QVariant.
template<class T, class Codec>
class NumberColumn final : public MemTableColumn
{
public:
    QVariant get(int row) const override { return m_null[size_t(row)] ? QVariant() : Codec::decode(m_values[size_t(row)]); }
    void set(int row, const QVariant &value) override
    {
        m_null[size_t(row)] = isNull(value);
        m_values[size_t(row)] = isNull(value) ? T() : Codec::encode(value);
    }
    void append(const QVariant &value) override
    {
        m_null.push_back(isNull(value));
        m_values.push_back(isNull(value) ? T() : Codec::encode(value));
    }
    void remove(int row) override
    {
        m_null.erase(m_null.begin() + row);
        m_values.erase(m_values.begin() + row);
    }
    void clear() override
    {
        std::vector<bool>().swap(m_null);
        std::vector<T>().swap(m_values);
    }
    void reserve(int rows) override
    {
        m_null.reserve(size_t(rows));
        m_values.reserve(size_t(rows));
    }
    int compare(int a, int b) const override
    {
        const bool aNull = m_null[size_t(a)];
        const bool bNull = m_null[size_t(b)];
        if (aNull || bNull)
            return int(bNull) - int(aNull);
        return order(m_values[size_t(a)], m_values[size_t(b)]);
    }
    size_t memoryUsage() const override { return m_values.capacity() * sizeof(T) + m_null.capacity() / 8; }

private:
    std::vector<T> m_values;
    std::vector<bool> m_null;
};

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
    static qint64 encode(const QVariant &v) { return v.toTime().msecsSinceStartOfDay(); }
    static QVariant decode(qint64 v) { return QVariant(QTime::fromMSecsSinceStartOfDay(int(v))); }
};
// Wall-clock date and time as one number (Julian day and milliseconds), free of time zones.
struct DateTimeCodec
{
    static constexpr qint64 msecsPerDay = 86400000;
    static qint64 encode(const QVariant &v)
    {
        const QDateTime dateTime = v.toDateTime();
        return dateTime.date().toJulianDay() * msecsPerDay + dateTime.time().msecsSinceStartOfDay();
    }
    static QVariant decode(qint64 v)
    {
        return QVariant(QDateTime(QDate::fromJulianDay(v / msecsPerDay),
                                  QTime::fromMSecsSinceStartOfDay(int(v % msecsPerDay))));
    }
};

// Text values in one character pool; a changed or removed value leaves garbage behind, which is
// compacted away once it outweighs the live text.
class TextColumn final : public MemTableColumn
{
public:
    QVariant get(int row) const override
    {
        const qint32 length = m_lengths[size_t(row)];
        if (length < 0)
            return QVariant();
        return QVariant(QString(m_pool.data() + m_offsets[size_t(row)], length));
    }
    void set(int row, const QVariant &value) override
    {
        const qint32 old = m_lengths[size_t(row)];
        if (old > 0)
            m_garbage += size_t(old);
        store(size_t(row), value);
        compactIfWasteful();
    }
    void append(const QVariant &value) override
    {
        m_offsets.push_back(0);
        m_lengths.push_back(-1);
        store(m_offsets.size() - 1, value);
    }
    void remove(int row) override
    {
        if (m_lengths[size_t(row)] > 0)
            m_garbage += size_t(m_lengths[size_t(row)]);
        m_offsets.erase(m_offsets.begin() + row);
        m_lengths.erase(m_lengths.begin() + row);
        compactIfWasteful();
    }
    void clear() override
    {
        std::vector<QChar>().swap(m_pool);
        std::vector<qint64>().swap(m_offsets);
        std::vector<qint32>().swap(m_lengths);
        m_garbage = 0;
    }
    void reserve(int rows) override
    {
        m_offsets.reserve(size_t(rows));
        m_lengths.reserve(size_t(rows));
    }
    int compare(int a, int b) const override
    {
        const qint32 aLength = m_lengths[size_t(a)];
        const qint32 bLength = m_lengths[size_t(b)];
        if (aLength < 0 || bLength < 0)
            return int(bLength < 0) - int(aLength < 0);
        const int result = QStringView(m_pool.data() + m_offsets[size_t(a)], aLength)
                               .compare(QStringView(m_pool.data() + m_offsets[size_t(b)], bLength));
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    size_t memoryUsage() const override
    {
        return m_pool.capacity() * sizeof(QChar) + m_offsets.capacity() * sizeof(qint64)
               + m_lengths.capacity() * sizeof(qint32);
    }

private:
    void store(size_t row, const QVariant &value)
    {
        if (isNull(value)) {
            m_lengths[row] = -1;
            return;
        }
        const QString text = value.toString();
        m_offsets[row] = qint64(m_pool.size());
        m_lengths[row] = qint32(text.size());
        m_pool.insert(m_pool.end(), text.cbegin(), text.cend());
    }
    void compactIfWasteful()
    {
        if (m_garbage < 4096 || m_garbage * 2 < m_pool.size())
            return;
        std::vector<QChar> pool;
        pool.reserve(m_pool.size() - m_garbage);
        for (size_t row = 0; row < m_offsets.size(); ++row) {
            if (m_lengths[row] < 0)
                continue;
            const qint64 offset = qint64(pool.size());
            pool.insert(pool.end(), m_pool.begin() + m_offsets[row], m_pool.begin() + m_offsets[row] + m_lengths[row]);
            m_offsets[row] = offset;
        }
        m_pool.swap(pool);
        m_garbage = 0;
    }

    std::vector<QChar> m_pool;
    std::vector<qint64> m_offsets;
    std::vector<qint32> m_lengths; // -1 for null
    size_t m_garbage = 0;
};

// Decimals, byte strings and opaque values, held as they are.
class VariantColumn final : public MemTableColumn
{
public:
    explicit VariantColumn(FieldKind kind)
        : m_kind(kind)
    {
    }
    QVariant get(int row) const override { return m_values[size_t(row)]; }
    void set(int row, const QVariant &value) override { m_values[size_t(row)] = value; }
    void append(const QVariant &value) override { m_values.push_back(value); }
    void remove(int row) override { m_values.erase(m_values.begin() + row); }
    void clear() override { std::vector<QVariant>().swap(m_values); }
    void reserve(int rows) override { m_values.reserve(size_t(rows)); }
    int compare(int a, int b) const override { return compareFieldValues(m_kind, m_values[size_t(a)], m_values[size_t(b)]); }
    size_t memoryUsage() const override { return m_values.capacity() * sizeof(QVariant); }

private:
    FieldKind m_kind;
    std::vector<QVariant> m_values;
};

} // namespace

std::unique_ptr<MemTableColumn> MemTableColumn::create(FieldKind kind)
{
    switch (valueClassOf(kind)) {
    case ValueClass::Text:
        return std::make_unique<TextColumn>();
    case ValueClass::Integer:
        return std::make_unique<NumberColumn<qint64, IntegerCodec>>();
    case ValueClass::Real:
        return std::make_unique<NumberColumn<double, RealCodec>>();
    case ValueClass::Boolean:
        return std::make_unique<NumberColumn<char, BooleanCodec>>();
    case ValueClass::Date:
        return std::make_unique<NumberColumn<qint64, DateCodec>>();
    case ValueClass::Time:
        return std::make_unique<NumberColumn<qint64, TimeCodec>>();
    case ValueClass::DateTime:
        return std::make_unique<NumberColumn<qint64, DateTimeCodec>>();
    case ValueClass::Decimal:
    case ValueClass::Bytes:
    case ValueClass::Opaque:
        break;
    }
    return std::make_unique<VariantColumn>(kind);
}
