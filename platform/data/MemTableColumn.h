#pragma once

#include "platform/data/FieldKind.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVariant>
#include <memory>

// The values of one field of a memory table, one per stored row, held compactly by value class:
// integers, dates and times as 64-bit numbers, reals as doubles, exact numbers of up to 18 digits
// as scaled 64-bit integers, text in one shared character pool (one byte a character while the
// text is Latin-1), everything else as QVariant.
//
// `set` and `append` take values already converted to the field's kind. The typed appends and
// appendValue take any value: one of the column's own kind is stored as it is, any other is
// converted as coerceFieldValue converts it (DataError when it does not convert).
class MemTableColumn
{
public:
    explicit MemTableColumn(FieldKind kind)
        : m_kind(kind)
    {
    }
    virtual ~MemTableColumn() = default;

    FieldKind kind() const { return m_kind; }
    virtual int size() const = 0;
    virtual QVariant get(int row) const = 0;
    virtual void set(int row, const QVariant &value) = 0;
    virtual void append(const QVariant &value) = 0;
    virtual void remove(int row) = 0;
    virtual void clear() = 0;
    virtual void reserve(int rows) = 0;
    virtual void squeeze() = 0;                        // frees the room grown beyond the rows
    virtual int compare(int rowA, int rowB) const = 0; // nulls first
    virtual size_t memoryUsage() const = 0;            // bytes held, for measurements

    // Whether the text of `row` equals `text` (or, `partial`, starts with it), read in place.
    virtual bool textMatches(int row, QStringView text, Qt::CaseSensitivity cs, bool partial) const;

    void appendValue(const QVariant &value);
    // Appends rows first .. first + count - 1 of `source`; a column that stores values the same way
    // copies them as they are, without a QVariant per value.
    virtual void appendRange(const MemTableColumn &source, int first, int count);
    virtual void appendNull() { append(QVariant()); }
    virtual void appendInteger(qint64 value);
    virtual void appendReal(double value);
    virtual void appendScaled(qint64 mantissa, int scale);
    virtual void appendDateTime(qint64 julianDay, int msecsOfDay);
    virtual void appendText(QStringView text);
    virtual void appendUtf8(QByteArrayView text);

    static std::unique_ptr<MemTableColumn> create(FieldKind kind);

protected:
    void appendConverted(const QVariant &value);

private:
    FieldKind m_kind;
};
