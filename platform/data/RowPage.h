#pragma once

#include "platform/data/FieldKind.h"
#include "platform/data/RowSink.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <vector>

// One value of a row a RowPage holds. The forms a fetch delivers most and a QVariant makes dear stay
// apart: a wall-clock date-time as date and time (no QDateTime, so no time-zone lookup), text as a
// view into the page, and numbers as they came (an exact number as mantissa and scale, no Decimal).
// Everything else, null included, is the variant.
struct FieldCell
{
    enum class Form { Variant, WallClock, Text, Integer, Scaled, Real };

    Form form = Form::Variant;
    QVariant variant;
    QDate date;
    QTime time;
    QStringView text;  // valid until the page is cleared
    qint64 integer = 0; // Integer: the value; Scaled: the mantissa
    int scale = 0;      // Scaled: digits after the point
    double real = 0;

    bool isNull() const { return form == Form::Variant && (!variant.isValid() || variant.isNull()); }
    // The value as a data set holds it.
    QVariant toVariant() const;
};

// What displayText(kind, cell.toVariant()) gives; dates and text without building the variant.
QString displayText(FieldKind kind, const FieldCell &cell);

// A page of fetched rows, filled as a RowSink (OracleQuery::fetchInto) and read cell by cell: the
// fast way to pass a large result on once, row after row, without a data set's QVariant per value.
// Values take the types a query's rows give them (fetchedFieldValue).
class RowPage final : public RowSink
{
public:
    explicit RowPage(QList<FieldKind> kinds);

    // Empties the page for the next rows (the views of its cells end).
    void clear();
    int rowCount() const { return m_rowCount; }
    FieldCell cell(int row, int field) const;

    void putNull(int field) override;
    void putInteger(int field, qint64 value) override;
    void putReal(int field, double value) override;
    void putScaled(int field, qint64 mantissa, int scale) override;
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override;
    void putText(int field, QStringView text) override;
    void putUtf8(int field, QByteArrayView text) override;
    void putValue(int field, const QVariant &value) override;
    void endRow() override { ++m_rowCount; }

private:
    struct Stored
    {
        FieldCell::Form form = FieldCell::Form::Variant;
        QVariant variant;
        qint64 first = 0;  // a wall clock's Julian day, a text's start in m_text, a number, a mantissa
        qint64 second = 0; // a wall clock's milliseconds of the day, a text's length, a scale
    };

    Stored &slot(int field);
    Stored &typedSlot(int field, FieldCell::Form form);
    void putNumber(int field, FieldCell::Form form, qint64 first, qint64 second = 0);
    ValueClass valueClass(int field) const { return valueClassOf(m_kinds.at(field)); }

    QList<FieldKind> m_kinds;
    std::vector<Stored> m_cells; // row by row
    QString m_text;              // the text values of the page, one after another
    int m_rowCount = 0;
};
