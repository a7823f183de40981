#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QVariant>

// Takes rows value by value, typed, without a QVariant per value: the path by which a fetch
// fills a memory table's columns directly. Each row puts one value for every field in field
// order, then ends with endRow(). A value of another kind than its field's is converted as
// coerceFieldValue converts it (and raises DataError where that does).
class RowSink
{
public:
    virtual ~RowSink() = default;

    virtual void putNull(int field) = 0;
    virtual void putInteger(int field, qint64 value) = 0;
    virtual void putReal(int field, double value) = 0;
    // The exact number mantissa * 10^-scale.
    virtual void putScaled(int field, qint64 mantissa, int scale) = 0;
    // A wall-clock date and time: the Julian day and the milliseconds since its midnight.
    virtual void putDateTime(int field, qint64 julianDay, int msecsOfDay) = 0;
    virtual void putText(int field, QStringView text) = 0;
    virtual void putUtf8(int field, QByteArrayView text) = 0;
    virtual void putValue(int field, const QVariant &value) = 0;
    virtual void endRow() = 0;
};
