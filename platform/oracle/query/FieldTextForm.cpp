/*
 * Turns the values of a select list into the text that a FieldTextForm asks for. The
 * FieldTextConversion constructor settles one change per column, and fieldValue() later applies it
 * to each value by column position. ConvertingRowSink does the same for rows that are streamed: a
 * column with a change goes through fieldValue() and leaves as text or null, while the other
 * columns keep the typed call they came with. The sink holds references only, so the conversion
 * and the target must outlive it.
 */
#include "platform/oracle/query/FieldTextForm.h"

#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/oracle/query/QueryFields.h"

#include <QDateTime>

// RAW is tested first, so rawAsHex works without fieldsAsString. Types that already arrive as
// text, and Unknown, answer false; a scalar type not listed in the switch answers true.
bool FieldTextConversion::deliversAsText(const ColumnInfo &column, FieldTextForm form)
{
    if (column.type == OracleType::Raw && form.rawAsHex)
        return true;
    if (!form.fieldsAsString || isLargeOrStructuredType(column.type))
        return false;
    switch (column.type) {
    case OracleType::String:
    case OracleType::FixedChar:
    case OracleType::RowId:
    case OracleType::Unknown: return false;
    default: return true;
    }
}

FieldTextConversion::FieldTextConversion(const QList<ColumnInfo> &columns, FieldTextForm form)
{
    m_changes.reserve(size_t(columns.size()));
    m_driverKinds.reserve(size_t(columns.size()));
    for (const ColumnInfo &column : columns) {
        Change change = Change::None;
        // The order of the tests matters: RAW must be caught before the general case, which would
        // choose ToText for it. A fixed-width column can only be trimmed, since deliversAsText()
        // is false for it.
        if (column.type == OracleType::FixedChar && form.trimFixedChar)
            change = Change::TrimEnd;
        else if (column.type == OracleType::Raw && deliversAsText(column, form))
            change = Change::ToHex;
        else if (deliversAsText(column, form))
            change = Change::ToText;
        m_changes.push_back(change);
        m_driverKinds.push_back(fieldKindOf(column.type));
        m_changesAny = m_changesAny || change != Change::None;
    }
}

QVariant FieldTextConversion::fieldValue(int column, const QVariant &driverValue) const
{
    // A null stays null and does not turn into empty text.
    if (!changes(column) || driverValue.isNull())
        return driverValue;
    switch (m_changes[size_t(column)]) {
    case Change::TrimEnd: {
        QString text = driverValue.toString();
        qsizetype end = text.size();
        // Only the space character is cut: "AB   " becomes "AB", a trailing tab stays, and a value
        // of blanks alone becomes empty text.
        while (end > 0 && text.at(end - 1) == u' ')
            --end;
        text.truncate(end);
        return text;
    }
    // The bytes 0A FF become "0AFF".
    case Change::ToHex: return QString::fromLatin1(driverValue.toByteArray().toHex().toUpper());
    case Change::ToText: {
        // The value is brought to the column's own field kind first, because displayText() is told
        // that kind and not the form the driver used.
        const FieldKind kind = m_driverKinds[size_t(column)];
        return displayText(kind, coerceFieldValue(kind, driverValue));
    }
    case Change::None: break;
    }
    return driverValue;
}

// Shares fieldValue() with stored rows, so a streamed value and a stored one read the same.
void ConvertingRowSink::putConverted(int field, const QVariant &value)
{
    const QVariant converted = m_conversion.fieldValue(field, value);
    if (converted.isNull())
        m_target.putNull(field);
    else
        m_target.putText(field, converted.toString());
}

void ConvertingRowSink::putInteger(int field, qint64 value)
{
    if (m_conversion.changes(field))
        putConverted(field, QVariant::fromValue(value));
    else
        m_target.putInteger(field, value);
}

void ConvertingRowSink::putReal(int field, double value)
{
    if (m_conversion.changes(field))
        putConverted(field, value);
    else
        m_target.putReal(field, value);
}

void ConvertingRowSink::putScaled(int field, qint64 mantissa, int scale)
{
    if (m_conversion.changes(field))
        putConverted(field, QVariant::fromValue(Decimal::fromScaled(mantissa, scale)));
    else
        m_target.putScaled(field, mantissa, scale);
}

void ConvertingRowSink::putDateTime(int field, qint64 julianDay, int msecsOfDay)
{
    // The day and the milliseconds are joined to a local date and time first: 45000000 ms is
    // 12:30:00.
    if (m_conversion.changes(field))
        putConverted(field, QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecsOfDay)));
    else
        m_target.putDateTime(field, julianDay, msecsOfDay);
}

void ConvertingRowSink::putText(int field, QStringView text)
{
    if (m_conversion.changes(field))
        putConverted(field, text.toString());
    else
        m_target.putText(field, text);
}

void ConvertingRowSink::putUtf8(int field, QByteArrayView text)
{
    // The bytes are decoded to UTF-16 only for a column that changes; otherwise they pass through
    // as they are.
    if (m_conversion.changes(field))
        putConverted(field, QString::fromUtf8(text));
    else
        m_target.putUtf8(field, text);
}

void ConvertingRowSink::putValue(int field, const QVariant &value)
{
    if (m_conversion.changes(field))
        putConverted(field, value);
    else
        m_target.putValue(field, value);
}
