#pragma once

#include "platform/data/FieldKind.h"
#include "platform/data/RowSink.h"
#include "platform/oracle/driver/ColumnInfo.h"

#include <QList>
#include <QVariant>
#include <vector>

// How a query hands its values to its fields: every scalar value as its display text, fixed-width
// text without the blanks that pad it, and RAW values alone as hexadecimal text (addresses that a
// later statement binds back as text).
struct FieldTextForm
{
    bool fieldsAsString = false;
    bool trimFixedChar = false;
    bool rawAsHex = false;

    bool operator==(const FieldTextForm &) const = default;
};

// The changes a FieldTextForm makes to the values of one select list.
class FieldTextConversion
{
public:
    FieldTextConversion() = default;
    FieldTextConversion(const QList<ColumnInfo> &columns, FieldTextForm form);

    // The column, not text itself, becomes a text field (LOBs, LONGs, cursors and objects never do).
    static bool deliversAsText(const ColumnInfo &column, FieldTextForm form);

    bool changesAny() const { return m_changesAny; }
    bool changes(int column) const { return column < int(m_changes.size()) && m_changes[size_t(column)] != Change::None; }
    // The value the column's field holds for the value the driver delivered.
    QVariant fieldValue(int column, const QVariant &driverValue) const;

private:
    enum class Change : quint8 { None, TrimEnd, ToText, ToHex };

    std::vector<Change> m_changes;
    std::vector<FieldKind> m_driverKinds;
    bool m_changesAny = false;
};

// Passes a fetch's values on to `target` as a FieldTextConversion gives them.
class ConvertingRowSink : public RowSink
{
public:
    ConvertingRowSink(const FieldTextConversion &conversion, RowSink &target)
        : m_conversion(conversion), m_target(target)
    {
    }

    void putNull(int field) override { m_target.putNull(field); }
    void putInteger(int field, qint64 value) override;
    void putReal(int field, double value) override;
    void putScaled(int field, qint64 mantissa, int scale) override;
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override;
    void putText(int field, QStringView text) override;
    void putUtf8(int field, QByteArrayView text) override;
    void putValue(int field, const QVariant &value) override;
    void endRow() override { m_target.endRow(); }

private:
    void putConverted(int field, const QVariant &value);

    const FieldTextConversion &m_conversion;
    RowSink &m_target;
};
