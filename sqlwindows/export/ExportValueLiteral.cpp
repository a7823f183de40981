#include "sqlwindows/export/ExportValueLiteral.h"

#include "core/settings/SettingsStore.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/NumberText.h"
#include "platform/data/RowPage.h"
#include "platform/grid/export/GridExportSource.h"

#include <cmath>

namespace {

// Oracle refuses literals over 4000 bytes; longer texts go as CLOB pieces well under that.
constexpr qsizetype MaxLiteralBytes = 4000;
constexpr qsizetype ClobPieceChars = 1000;

void appendQuotedPiece(QString &out, QStringView text)
{
    out += u'\'';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'')
            out += QStringLiteral("''");
        else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += QStringLiteral("'||chr(13)||chr(10)||'");
            ++i;
        } else if (c == u'\r')
            out += QStringLiteral("'||chr(13)||'");
        else if (c == u'\n')
            out += QStringLiteral("'||chr(10)||'");
        else
            out += c;
    }
    out += u'\'';
}

void appendTextLiteral(QString &out, QStringView text)
{
    if (text.isEmpty()) {
        out += QStringLiteral("Null");
        return;
    }
    if (text.size() * 3 <= MaxLiteralBytes || text.toUtf8().size() <= MaxLiteralBytes) {
        appendQuotedPiece(out, text);
        return;
    }
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(ClobPieceChars, text.size() - start);
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate())
            --length;
        if (start > 0)
            out += QStringLiteral("||");
        out += QStringLiteral("to_clob(");
        appendQuotedPiece(out, text.mid(start, length));
        out += u')';
        start += length;
    }
}

QString realLiteral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("binary_double_nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("binary_double_infinity") : QStringLiteral("-binary_double_infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "dd-MM-yyyy", digit by digit where the year has four digits.
void appendFixedDate(QString &out, QDate date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        out += date.toString(u"dd-MM-yyyy");
        return;
    }
    appendDigits(out, day, 2);
    out += u'-';
    appendDigits(out, month, 2);
    out += u'-';
    appendDigits(out, year, 4);
}

// "HH:mm:ss", with ".zzz" when asked.
void appendFixedTime(QString &out, QTime time, bool milliseconds)
{
    appendDigits(out, time.hour(), 2);
    out += u':';
    appendDigits(out, time.minute(), 2);
    out += u':';
    appendDigits(out, time.second(), 2);
    if (milliseconds) {
        out += u'.';
        appendDigits(out, time.msec(), 3);
    }
}

void appendToDate(QString &out, const QString &text, const QString &mask)
{
    out += QStringLiteral("to_date('") + text + QStringLiteral("', '") + mask + QStringLiteral("')");
}

bool hasZone(const QDateTime &value)
{
    return value.timeSpec() == Qt::OffsetFromUTC || value.timeSpec() == Qt::UTC;
}

// A wall-clock timestamp: no zone.
void appendTimestampLiteral(QString &out, QDate date, QTime time)
{
    out += QStringLiteral("to_timestamp('");
    appendFixedDate(out, date);
    out += u' ';
    appendFixedTime(out, time, true);
    out += QStringLiteral("', 'dd-mm-yyyy hh24:mi:ss.ff3')");
}

void appendZonedTimestampLiteral(QString &out, const QDateTime &value)
{
    const int offset = value.offsetFromUtc();
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 3600, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
    out += QStringLiteral("to_timestamp_tz('%1 %2', 'dd-mm-yyyy hh24:mi:ss.ff3 tzh:tzm')")
               .arg(value.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz")), zone);
}

void appendDateLiteral(QString &out, const QDate &date, const SqlLiteralFormat &format)
{
    if (format.useSelectedFormat) {
        appendToDate(out, displayText(FieldKind::Date, date), format.dateMask);
        return;
    }
    out += QStringLiteral("to_date('");
    appendFixedDate(out, date);
    out += QStringLiteral("', 'dd-mm-yyyy')");
}

void appendTimeLiteral(QString &out, const QTime &time, const SqlLiteralFormat &format)
{
    if (format.useSelectedFormat) {
        appendToDate(out, displayText(FieldKind::Time, time), format.timeMask);
        return;
    }
    out += QStringLiteral("to_date('");
    appendFixedTime(out, time, false);
    out += QStringLiteral("', 'hh24:mi:ss')");
}

bool isTimestampKind(FieldKind kind)
{
    return kind == FieldKind::TimeStamp || kind == FieldKind::OraTimeStamp || kind == FieldKind::TimeStampOffset;
}

// A DATE value: whole seconds, no zone.
void appendWallClockLiteral(QString &out, QDate date, QTime time, const SqlLiteralFormat &format)
{
    if (time == QTime(0, 0)) {
        appendDateLiteral(out, date, format);
        return;
    }
    if (format.useSelectedFormat) {
        appendToDate(out, displayText(FieldKind::Date, date) + u' ' + displayText(FieldKind::Time, time),
                     format.dateMask + u' ' + format.timeMask);
        return;
    }
    out += QStringLiteral("to_date('");
    appendFixedDate(out, date);
    out += u' ';
    appendFixedTime(out, time, false);
    out += QStringLiteral("', 'dd-mm-yyyy hh24:mi:ss')");
}

// A date-time without a zone: a timestamp for the timestamp kinds and for fractions of a second.
void appendUnzonedLiteral(QString &out, QDate date, QTime time, FieldKind kind, const SqlLiteralFormat &format)
{
    if (isTimestampKind(kind) || time.msec() != 0)
        appendTimestampLiteral(out, date, time);
    else
        appendWallClockLiteral(out, date, time, format);
}

void appendDateTimeLiteral(QString &out, const QDateTime &value, FieldKind kind, const SqlLiteralFormat &format)
{
    if (hasZone(value))
        appendZonedTimestampLiteral(out, value);
    else
        appendUnzonedLiteral(out, value.date(), value.time(), kind, format);
}

void appendVariantLiteral(QString &out, const QVariant &value, FieldKind kind, const SqlLiteralFormat &format)
{
    if (!value.isValid() || value.isNull()) {
        out += QStringLiteral("Null");
        return;
    }
    switch (valueClassOf(kind)) {
    case ValueClass::Text: appendTextLiteral(out, value.toString()); break;
    case ValueClass::Integer: appendInteger(out, value.toLongLong()); break;
    case ValueClass::Real: out += realLiteral(value.toDouble()); break;
    case ValueClass::Decimal: out += storageText(kind, value); break;
    case ValueClass::Boolean: out += value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    case ValueClass::Date: appendDateLiteral(out, value.toDate(), format); break;
    case ValueClass::Time: appendTimeLiteral(out, value.toTime(), format); break;
    case ValueClass::DateTime: appendDateTimeLiteral(out, value.toDateTime(), kind, format); break;
    case ValueClass::Bytes:
        if (bytesAsHex(kind))
            appendTextLiteral(out, displayText(kind, value));
        break;
    default: break;
    }
}

} // namespace

SqlLiteralFormat SqlLiteralFormat::fromPreferences(const SettingsStore &settings)
{
    SqlLiteralFormat format;
    format.dateMask = settings.text(QStringLiteral("ENLSDate")).trimmed();
    format.timeMask = settings.text(QStringLiteral("ENLSTime")).trimmed();
    // Without masks of its own the selected format has nothing to say; the fixed form is exact.
    format.useSelectedFormat = settings.integer(QStringLiteral("RGUseExportNLSFormat")) == 0
        && !format.dateMask.isEmpty() && !format.timeMask.isEmpty();
    return format;
}

QString GetValueFromFieldWj(const QVariant &value, FieldKind kind, const SqlLiteralFormat &format)
{
    QString literal;
    appendVariantLiteral(literal, value, kind, format);
    return literal;
}

QString GetValueFromFieldWj(const FieldCell &cell, FieldKind kind, const SqlLiteralFormat &format)
{
    QString literal;
    appendValueLiteral(literal, cell, kind, format);
    return literal;
}

void appendValueLiteral(QString &out, const FieldCell &cell, FieldKind kind, const SqlLiteralFormat &format)
{
    switch (cell.form) {
    case FieldCell::Form::Text: appendTextLiteral(out, cell.text); return;
    case FieldCell::Form::WallClock: appendUnzonedLiteral(out, cell.date, cell.time, kind, format); return;
    case FieldCell::Form::Integer: appendInteger(out, cell.integer); return;
    case FieldCell::Form::Scaled: appendScaled(out, cell.integer, cell.scale); return;
    case FieldCell::Form::Real: out += realLiteral(cell.real); return;
    case FieldCell::Form::Variant: break;
    }
    appendVariantLiteral(out, cell.variant, kind, format);
}

bool isExportableColumn(const GridExportColumn &column)
{
    if (column.placeholder || column.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
        return false;
    switch (column.kind) {
    case FieldKind::OraInterval:
    case FieldKind::FmtMemo:
        return false;
    default:
        break;
    }
    switch (valueClassOf(column.kind)) {
    case ValueClass::Bytes:
    case ValueClass::Opaque:
        return false;
    default:
        return true;
    }
}
