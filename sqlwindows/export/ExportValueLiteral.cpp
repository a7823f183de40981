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

QString quotedPiece(QStringView text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'\'';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'')
            literal += QStringLiteral("''");
        else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            literal += QStringLiteral("'||chr(13)||chr(10)||'");
            ++i;
        } else if (c == u'\r')
            literal += QStringLiteral("'||chr(13)||'");
        else if (c == u'\n')
            literal += QStringLiteral("'||chr(10)||'");
        else
            literal += c;
    }
    literal += u'\'';
    return literal;
}

QString textLiteral(QStringView text)
{
    if (text.size() * 3 <= MaxLiteralBytes || text.toUtf8().size() <= MaxLiteralBytes)
        return quotedPiece(text);
    QStringList pieces;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(ClobPieceChars, text.size() - start);
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate())
            --length;
        pieces.append(QStringLiteral("to_clob(") + quotedPiece(text.mid(start, length)) + u')');
        start += length;
    }
    return pieces.join(QStringLiteral("||"));
}

QString realLiteral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("binary_double_nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("binary_double_infinity") : QStringLiteral("-binary_double_infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString toDate(const QString &text, const QString &mask)
{
    return QStringLiteral("to_date('") + text + QStringLiteral("', '") + mask + QStringLiteral("')");
}

bool hasZone(const QDateTime &value)
{
    return value.timeSpec() == Qt::OffsetFromUTC || value.timeSpec() == Qt::UTC;
}

QString timestampLiteral(const QDateTime &value)
{
    const QString text = value.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz"));
    if (!hasZone(value))
        return QStringLiteral("to_timestamp('%1', 'dd-mm-yyyy hh24:mi:ss.ff3')").arg(text);
    const int offset = value.offsetFromUtc();
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 3600, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
    return QStringLiteral("to_timestamp_tz('%1 %2', 'dd-mm-yyyy hh24:mi:ss.ff3 tzh:tzm')").arg(text, zone);
}

QString dateLiteral(const QDate &date, const SqlLiteralFormat &format)
{
    if (format.useSelectedFormat)
        return toDate(displayText(FieldKind::Date, date), format.dateMask);
    return toDate(date.toString(QStringLiteral("dd-MM-yyyy")), QStringLiteral("dd-mm-yyyy"));
}

QString timeLiteral(const QTime &time, const SqlLiteralFormat &format)
{
    if (format.useSelectedFormat)
        return toDate(displayText(FieldKind::Time, time), format.timeMask);
    return toDate(time.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("hh24:mi:ss"));
}

bool isTimestampKind(FieldKind kind)
{
    return kind == FieldKind::TimeStamp || kind == FieldKind::OraTimeStamp || kind == FieldKind::TimeStampOffset;
}

// A DATE value: whole seconds, no zone.
QString wallClockLiteral(QDate date, QTime time, const SqlLiteralFormat &format)
{
    if (time == QTime(0, 0))
        return dateLiteral(date, format);
    if (format.useSelectedFormat)
        return toDate(displayText(FieldKind::Date, date) + u' ' + displayText(FieldKind::Time, time),
                      format.dateMask + u' ' + format.timeMask);
    return toDate(date.toString(QStringLiteral("dd-MM-yyyy")) + u' ' + time.toString(QStringLiteral("HH:mm:ss")),
                  QStringLiteral("dd-mm-yyyy hh24:mi:ss"));
}

QString dateTimeLiteral(const QDateTime &value, FieldKind kind, const SqlLiteralFormat &format)
{
    if (isTimestampKind(kind) || value.time().msec() != 0 || hasZone(value))
        return timestampLiteral(value);
    return wallClockLiteral(value.date(), value.time(), format);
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
    if (!value.isValid() || value.isNull())
        return QStringLiteral("Null");
    switch (valueClassOf(kind)) {
    case ValueClass::Text: {
        const QString text = value.toString();
        return text.isEmpty() ? QStringLiteral("Null") : textLiteral(text);
    }
    case ValueClass::Integer: return QString::number(value.toLongLong());
    case ValueClass::Real: return realLiteral(value.toDouble());
    case ValueClass::Decimal: return storageText(kind, value);
    case ValueClass::Boolean: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ValueClass::Date: return dateLiteral(value.toDate(), format);
    case ValueClass::Time: return timeLiteral(value.toTime(), format);
    case ValueClass::DateTime: return dateTimeLiteral(value.toDateTime(), kind, format);
    default: return {};
    }
}

QString GetValueFromFieldWj(const FieldCell &cell, FieldKind kind, const SqlLiteralFormat &format)
{
    switch (cell.form) {
    case FieldCell::Form::Text:
        return cell.text.isEmpty() ? QStringLiteral("Null") : textLiteral(cell.text);
    case FieldCell::Form::WallClock:
        if (!isTimestampKind(kind) && cell.time.msec() == 0)
            return wallClockLiteral(cell.date, cell.time, format);
        return timestampLiteral(QDateTime(cell.date, cell.time));
    case FieldCell::Form::Integer:
        return QString::number(cell.integer);
    case FieldCell::Form::Scaled: {
        QString literal;
        appendScaled(literal, cell.integer, cell.scale);
        return literal;
    }
    case FieldCell::Form::Real:
        return realLiteral(cell.real);
    case FieldCell::Form::Variant:
        break;
    }
    return GetValueFromFieldWj(cell.variant, kind, format);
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
