#include "platform/data/RowPage.h"

#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"

#include <QDateTime>
#include <QStringDecoder>
#include <bit>

QVariant FieldCell::toVariant() const
{
    switch (form) {
    case Form::WallClock: return QDateTime(date, time);
    case Form::Text: return text.toString();
    case Form::Integer: return QVariant(integer);
    case Form::Scaled: return QVariant::fromValue(Decimal::fromScaled(integer, scale));
    case Form::Real: return QVariant(real);
    case Form::Variant: break;
    }
    return variant;
}

QString displayText(FieldKind kind, const FieldCell &cell)
{
    // One cell: a DisplayTextWriter pays off only over many.
    switch (cell.form) {
    case FieldCell::Form::WallClock: return displayDateTimeText(cell.date, cell.time);
    case FieldCell::Form::Text: return cell.text.toString();
    case FieldCell::Form::Variant: return displayText(kind, cell.variant);
    default: return displayText(kind, cell.toVariant());
    }
}

RowPage::RowPage(QList<FieldKind> kinds)
    : m_kinds(std::move(kinds))
{
}

void RowPage::clear()
{
    // The cells keep their room; every put sets its cell anew.
    m_rowCount = 0;
    m_text.resize(0);
}

FieldCell RowPage::cell(int row, int field) const
{
    const Stored &stored = m_cells.at(size_t(row) * size_t(m_kinds.size()) + size_t(field));
    FieldCell cell;
    cell.form = stored.form;
    switch (stored.form) {
    case FieldCell::Form::WallClock:
        cell.date = QDate::fromJulianDay(stored.first);
        cell.time = QTime::fromMSecsSinceStartOfDay(int(stored.second));
        break;
    case FieldCell::Form::Text:
        cell.text = QStringView(m_text).mid(stored.first, stored.second);
        break;
    case FieldCell::Form::Integer:
        cell.integer = stored.first;
        break;
    case FieldCell::Form::Scaled:
        cell.integer = stored.first;
        cell.scale = int(stored.second);
        break;
    case FieldCell::Form::Real:
        cell.real = std::bit_cast<double>(stored.first);
        break;
    case FieldCell::Form::Variant:
        cell.variant = stored.variant;
        break;
    }
    return cell;
}

RowPage::Stored &RowPage::slot(int field)
{
    const size_t width = size_t(m_kinds.size());
    const size_t rowEnd = (size_t(m_rowCount) + 1) * width;
    if (m_cells.size() < rowEnd)
        m_cells.resize(rowEnd);
    return m_cells[rowEnd - width + size_t(field)];
}

void RowPage::putNull(int field)
{
    putValue(field, QVariant());
}

RowPage::Stored &RowPage::typedSlot(int field, FieldCell::Form form)
{
    Stored &stored = slot(field);
    stored.form = form;
    if (stored.variant.isValid()) // a variant of an earlier page is let go
        stored.variant = QVariant();
    return stored;
}

void RowPage::putNumber(int field, FieldCell::Form form, qint64 first, qint64 second)
{
    Stored &stored = typedSlot(field, form);
    stored.first = first;
    stored.second = second;
}

void RowPage::putInteger(int field, qint64 value)
{
    if (valueClass(field) == ValueClass::Integer)
        putNumber(field, FieldCell::Form::Integer, value);
    else if (valueClass(field) == ValueClass::Decimal)
        putNumber(field, FieldCell::Form::Scaled, value);
    else
        putValue(field, QVariant(value));
}

void RowPage::putReal(int field, double value)
{
    if (valueClass(field) == ValueClass::Real)
        putNumber(field, FieldCell::Form::Real, std::bit_cast<qint64>(value));
    else
        putValue(field, QVariant(value));
}

void RowPage::putScaled(int field, qint64 mantissa, int scale)
{
    if (scale == 0 && valueClass(field) == ValueClass::Integer)
        putNumber(field, FieldCell::Form::Integer, mantissa);
    else if (valueClass(field) == ValueClass::Decimal)
        putNumber(field, FieldCell::Form::Scaled, mantissa, scale);
    else
        putValue(field, QVariant::fromValue(Decimal::fromScaled(mantissa, scale)));
}

void RowPage::putDateTime(int field, qint64 julianDay, int msecsOfDay)
{
    if (valueClass(field) != ValueClass::DateTime) {
        putValue(field, QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecsOfDay)));
        return;
    }
    Stored &stored = typedSlot(field, FieldCell::Form::WallClock);
    stored.first = julianDay;
    stored.second = msecsOfDay;
}

void RowPage::putText(int field, QStringView text)
{
    if (valueClass(field) != ValueClass::Text) {
        putValue(field, text.toString());
        return;
    }
    Stored &stored = typedSlot(field, FieldCell::Form::Text);
    stored.first = m_text.size();
    m_text.append(text);
    stored.second = text.size();
}

void RowPage::putUtf8(int field, QByteArrayView text)
{
    if (valueClass(field) != ValueClass::Text) {
        putValue(field, QString::fromUtf8(text));
        return;
    }
    Stored &stored = typedSlot(field, FieldCell::Form::Text);
    const qsizetype start = m_text.size();
    stored.first = start;
    // Straight into the page's text: ASCII widened in place, the rest through a decoder.
    m_text.resize(start + text.size());
    QChar *out = m_text.data() + start;
    qsizetype ascii = 0;
    while (ascii < text.size() && uchar(text[ascii]) < 0x80) {
        out[ascii] = QChar(uchar(text[ascii]));
        ++ascii;
    }
    if (ascii < text.size()) {
        const QByteArrayView rest = text.sliced(ascii);
        QStringDecoder decoder(QStringDecoder::Utf8);
        m_text.resize(start + ascii + decoder.requiredSpace(rest.size()));
        const QChar *end = decoder.appendToBuffer(m_text.data() + start + ascii, rest);
        m_text.truncate(end - m_text.constData());
    }
    stored.second = m_text.size() - start;
}

void RowPage::putValue(int field, const QVariant &value)
{
    Stored &stored = slot(field);
    stored.form = FieldCell::Form::Variant;
    stored.variant = fetchedFieldValue(m_kinds.at(field), value);
}
