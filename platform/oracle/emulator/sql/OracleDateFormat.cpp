#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include "platform/oracle/driver/OracleError.h"

#include <QLocale>
#include <cmath>
#include <iterator>

namespace {

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The format elements, longest first so that "MONTH" wins over "MON" and "MM".
const QStringList &elements()
{
    static const QStringList list = {
        QStringLiteral("MONTH"), QStringLiteral("SSSSS"), QStringLiteral("YYYY"), QStringLiteral("RRRR"), QStringLiteral("HH24"),
        QStringLiteral("HH12"), QStringLiteral("A.M."), QStringLiteral("P.M."), QStringLiteral("DDD"),
        QStringLiteral("DAY"), QStringLiteral("MON"), QStringLiteral("FF"), QStringLiteral("YY"), QStringLiteral("RR"),
        QStringLiteral("MM"), QStringLiteral("DD"), QStringLiteral("DY"), QStringLiteral("HH"), QStringLiteral("MI"),
        QStringLiteral("SS"), QStringLiteral("AM"), QStringLiteral("PM"), QStringLiteral("FM"), QStringLiteral("D"), QStringLiteral("X")};
    return list;
}

struct FormatPiece
{
    QString element; // upper case; empty for literal text
    QString text;    // the element as written, or the literal
};

QList<FormatPiece> splitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    int pos = 0;
    while (pos < format.size()) {
        if (format.at(pos) == u'"') {
            const int end = format.indexOf(u'"', pos + 1);
            const int stop = end < 0 ? format.size() : end;
            pieces.append({QString(), format.mid(pos + 1, stop - pos - 1)});
            pos = stop + 1;
            continue;
        }
        bool matched = false;
        for (const QString &element : elements()) {
            if (QStringView(format).mid(pos, element.size()).compare(element, Qt::CaseInsensitive) == 0) {
                pieces.append({element, format.mid(pos, element.size())});
                pos += element.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            pieces.append({QString(), format.mid(pos++, 1)});
    }
    return pieces;
}

// Month and day names keep the letter case of the element as written: MON, Mon, mon.
QString inCaseOf(const QString &written, const QString &name)
{
    if (written.size() > 1 && written.at(0).isUpper() && written.at(1).isLower())
        return name.left(1).toUpper() + name.mid(1).toLower();
    return written.at(0).isLower() ? name.toLower() : name.toUpper();
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Read digit by digit: every fetched date passes through here, and a general date parser costs
// far more than the fetch itself.
char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return char16_t(static_cast<unsigned char>(text[i]));
}

template<class Text>
std::optional<std::pair<QDate, QTime>> readStoredDate(Text text)
{
    static constexpr char shape[] = "0000-00-00 00:00:00";
    constexpr qsizetype length = std::size(shape) - 1;
    if (text.size() != length)
        return std::nullopt;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = unitAt(text, i);
        const bool digitWanted = shape[i] == '0';
        const bool isDigit = c >= u'0' && c <= u'9';
        if (digitWanted ? !isDigit : c != char16_t(shape[i]))
            return std::nullopt;
    }
    const auto number = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (unitAt(text, i) - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair(date, time);
}

} // namespace

QString storedDateText(const QDateTime &value)
{
    return value.toString(kStoredFormat);
}

std::optional<QDateTime> parseStoredDate(const QString &text)
{
    const auto parts = readStoredDate(QStringView(text));
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->first, parts->second);
}

std::optional<StoredDate> parseStoredDate(QByteArrayView text)
{
    const auto parts = readStoredDate(text);
    if (!parts)
        return std::nullopt;
    return StoredDate{parts->first.toJulianDay(), parts->second.msecsSinceStartOfDay()};
}

QString formatOracleDate(const QDateTime &value, const QString &format)
{
    const QLocale english(QLocale::English);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    for (const FormatPiece &piece : splitFormat(format)) {
        const QString &e = piece.element;
        if (e.isEmpty())
            out += piece.text;
        else if (e == u"YYYY" || e == u"RRRR")
            out += padded(date.year(), 4);
        else if (e == u"YY" || e == u"RR")
            out += padded(date.year() % 100, 2);
        else if (e == u"MM")
            out += padded(date.month(), 2);
        else if (e == u"MONTH")
            out += inCaseOf(piece.text, english.monthName(date.month()).leftJustified(9));
        else if (e == u"MON")
            out += inCaseOf(piece.text, english.monthName(date.month(), QLocale::ShortFormat));
        else if (e == u"DD")
            out += padded(date.day(), 2);
        else if (e == u"DDD")
            out += padded(date.dayOfYear(), 3);
        else if (e == u"D")
            out += QString::number(date.dayOfWeek() % 7 + 1);
        else if (e == u"DAY")
            out += inCaseOf(piece.text, english.dayName(date.dayOfWeek()).leftJustified(9));
        else if (e == u"DY")
            out += inCaseOf(piece.text, english.dayName(date.dayOfWeek(), QLocale::ShortFormat));
        else if (e == u"HH24")
            out += padded(time.hour(), 2);
        else if (e == u"HH" || e == u"HH12")
            out += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2);
        else if (e == u"MI")
            out += padded(time.minute(), 2);
        else if (e == u"SS")
            out += padded(time.second(), 2);
        else if (e == u"SSSSS")
            out += padded(time.msecsSinceStartOfDay() / 1000, 5);
        else if (e == u"FF")
            out += padded(time.msec(), 3) + QStringLiteral("000");
        else if (e == u"X")
            out += u'.';
        else if (e == u"AM" || e == u"PM")
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else if (e == u"A.M." || e == u"P.M.")
            out += time.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
    }
    return out;
}

namespace {

// Oracle's errors for text that does not read as a date in a format model.
OracleError dateReadingError(int code)
{
    switch (code) {
    case 1830: return OracleError::fromCode(code, QStringLiteral("date format picture ends before converting entire input string"));
    case 1839: return OracleError::fromCode(code, QStringLiteral("date not valid for month specified"));
    case 1840: return OracleError::fromCode(code, QStringLiteral("input value not long enough for date format"));
    case 1841:
        return OracleError::fromCode(code, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    case 1843: return OracleError::fromCode(code, QStringLiteral("not a valid month"));
    case 1847: return OracleError::fromCode(code, QStringLiteral("day of month must be between 1 and last day of month"));
    case 1849: return OracleError::fromCode(code, QStringLiteral("hour must be between 1 and 12"));
    case 1850: return OracleError::fromCode(code, QStringLiteral("hour must be between 0 and 23"));
    case 1851: return OracleError::fromCode(code, QStringLiteral("minutes must be between 0 and 59"));
    case 1846: return OracleError::fromCode(code, QStringLiteral("not a valid day of the week"));
    case 1852: return OracleError::fromCode(code, QStringLiteral("seconds must be between 0 and 59"));
    case 1853: return OracleError::fromCode(code, QStringLiteral("seconds in day must be between 0 and 86399"));
    case 1855: return OracleError::fromCode(code, QStringLiteral("AM/A.M. or PM/P.M. required"));
    case 1858:
        return OracleError::fromCode(code, QStringLiteral("a non-numeric character was found where a numeric was expected"));
    default: return OracleError::fromCode(1861, QStringLiteral("literal does not match format string"));
    }
}

// The date `text` holds in `format`, or the code of Oracle's error for it.
struct DateReading
{
    QDateTime value;
    int errorCode = 0;
};

DateReading readOracleDate(const QString &text, const QString &format)
{
    const QLocale english(QLocale::English);
    int year = QDate::currentDate().year();
    int month = QDate::currentDate().month();
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool pm = false;
    bool twelveHour = false;
    int pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
    };
    // Reads up to `maxDigits` digits into `out`; 0 when it read them, else the error for what stands there.
    auto number = [&](int maxDigits, int *out) {
        skipBlanks();
        const int start = pos;
        while (pos < text.size() && pos - start < maxDigits && text.at(pos).isDigit())
            ++pos;
        if (pos > start) {
            *out = text.mid(start, pos - start).toInt();
            return 0;
        }
        return pos == text.size() ? 1840 : 1858;
    };
    auto name = [&](const QStringList &names, int *out) {
        skipBlanks();
        for (int i = 0; i < names.size(); ++i) {
            if (QStringView(text).mid(pos, names.at(i).size()).compare(names.at(i), Qt::CaseInsensitive) == 0) {
                pos += names.at(i).size();
                *out = i + 1;
                return true;
            }
        }
        return false;
    };
    // A name element where no name stands: a word that is none (ORA-01843 for a month), else a mismatch.
    auto badName = [&](int wordError) { return pos < text.size() && text.at(pos).isLetter() ? wordError : (pos == text.size() ? 1840 : 1861); };
    auto inRange = [](int value, int low, int high, int error) { return value < low || value > high ? error : 0; };
    QStringList longMonths;
    QStringList shortMonths;
    for (int m = 1; m <= 12; ++m) {
        longMonths.append(english.monthName(m));
        shortMonths.append(english.monthName(m, QLocale::ShortFormat));
    }
    const QList<FormatPiece> pieces = splitFormat(format);
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        const FormatPiece &piece = pieces.at(index);
        const QString &e = piece.element;
        int error = 0;
        int ignored = 0;
        skipBlanks();
        // Text that ends before its format leaves the elements after it at their defaults.
        if (pos == text.size())
            break;
        if (e.isEmpty()) {
            skipBlanks();
            const QString literal = piece.text.trimmed();
            if (!literal.isEmpty() && QStringView(text).mid(pos, literal.size()) == literal)
                pos += literal.size();
            else if (!literal.isEmpty() && pos < text.size() && !text.at(pos).isLetterOrNumber())
                ++pos; // Oracle accepts any punctuation for punctuation, and punctuation may be left out
        } else if (e == u"YYYY" || e == u"RRRR") {
            error = number(4, &year);
            if (!error && year == 0)
                error = 1841;
        } else if (e == u"YY" || e == u"RR") {
            // A four-digit year where two are asked is taken whole ('17-DEC-2026' in DD-MON-RR),
            // unless the next element reads on from the same digits.
            const bool separated = index + 1 == pieces.size() || pieces.at(index + 1).element.isEmpty();
            skipBlanks();
            const int start = pos;
            error = number(separated ? 4 : 2, &year);
            if (!error && pos - start <= 2)
                year += (e == u"RR" && year >= 50) ? 1900 : 2000;
        } else if (e == u"MM") {
            error = number(2, &month);
            if (!error)
                error = inRange(month, 1, 12, 1843);
        } else if (e == u"MONTH") {
            error = name(longMonths, &month) ? 0 : badName(1843);
        } else if (e == u"MON") {
            error = name(shortMonths, &month) ? 0 : badName(1843);
        } else if (e == u"DD") {
            error = number(2, &day);
            if (!error)
                error = inRange(day, 1, 31, 1847);
        } else if (e == u"HH24") {
            error = number(2, &hour);
            if (!error)
                error = inRange(hour, 0, 23, 1850);
        } else if (e == u"HH" || e == u"HH12") {
            error = number(2, &hour);
            if (!error)
                error = inRange(hour, 1, 12, 1849);
            twelveHour = true;
        } else if (e == u"MI") {
            error = number(2, &minute);
            if (!error)
                error = inRange(minute, 0, 59, 1851);
        } else if (e == u"SS") {
            error = number(2, &second);
            if (!error)
                error = inRange(second, 0, 59, 1852);
        } else if (e == u"SSSSS") {
            int seconds = 0;
            error = number(5, &seconds);
            if (!error)
                error = inRange(seconds, 0, 86399, 1853);
            hour = seconds / 3600;
            minute = seconds / 60 % 60;
            second = seconds % 60;
        } else if (e == u"FF") {
            skipBlanks();
            const int start = pos;
            error = number(9, &ignored);
            // Milliseconds from the first three digits of the fraction.
            const QString digits = text.mid(start, pos - start).left(3);
            millisecond = QString(digits).append(QString(3 - digits.size(), u'0')).toInt();
        } else if (e == u"X") {
            skipBlanks();
            if (pos < text.size() && text.at(pos) == u'.')
                ++pos;
            else
                error = pos == text.size() ? 1840 : 1861;
        } else if (e == u"AM" || e == u"PM" || e == u"A.M." || e == u"P.M.") {
            skipBlanks();
            const QStringView word = QStringView(text).mid(pos, e.size());
            const bool dotted = e.size() > 2;
            if (word.compare(dotted ? u"A.M." : u"AM", Qt::CaseInsensitive) == 0)
                pm = false;
            else if (word.compare(dotted ? u"P.M." : u"PM", Qt::CaseInsensitive) == 0)
                pm = true;
            else
                error = pos == text.size() ? 1840 : 1855;
            pos += e.size();
        } else if (e == u"DY" || e == u"DAY") {
            QStringList days;
            for (int d = 1; d <= 7; ++d)
                days.append(e == u"DY" ? english.dayName(d, QLocale::ShortFormat) : english.dayName(d));
            error = name(days, &ignored) ? 0 : badName(1846);
        } else if (e == u"D" || e == u"DDD") {
            error = number(e.size() == 1 ? 1 : 3, &ignored);
        }
        if (error)
            return {{}, error};
    }
    skipBlanks();
    if (pos < text.size())
        return {{}, 1830};
    if (twelveHour)
        hour = hour % 12 + (pm ? 12 : 0);
    const QDate date(year, month, day);
    if (!date.isValid())
        return {{}, 1839};
    return {QDateTime(date, QTime(hour, minute, second, millisecond)), 0};
}

} // namespace

std::optional<QDateTime> parseOracleDate(const QString &text, const QString &format)
{
    const DateReading reading = readOracleDate(text, format);
    if (reading.errorCode)
        return std::nullopt;
    return reading.value;
}

QDateTime oracleDate(const QString &text, const QString &format)
{
    const DateReading reading = readOracleDate(text, format);
    if (reading.errorCode)
        throw dateReadingError(reading.errorCode);
    return reading.value;
}

QDateTime implicitDate(const QString &text, const QString &sessionFormat)
{
    if (const auto stored = parseStoredDate(text))
        return *stored;
    return oracleDate(text, sessionFormat);
}

QString formatOracleNumber(double value, const QString &format)
{
    QString model = format.toUpper();
    const bool fillMode = model.startsWith(QLatin1StringView("FM"));
    if (fillMode)
        model.remove(0, 2);
    const bool dollar = model.contains(u'$');
    model.remove(u'$');
    model.replace(u'D', u'.').replace(u'G', u',');
    const int point = model.indexOf(u'.');
    const int decimals = point < 0 ? 0 : model.size() - point - 1;
    const QString integerModel = point < 0 ? model : model.left(point);
    int integerDigits = 0;
    for (const QChar c : integerModel)
        integerDigits += (c == u'9' || c == u'0') ? 1 : 0;
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    const QString integerPart = digits.section(u'.', 0, 0);
    if (integerPart.size() > integerDigits && !(integerPart == u"0" && integerDigits == 0))
        return QString(model.size() + 1, u'#');
    // Fill the integer model from the right, keeping group separators between digits only.
    QString integerText;
    int next = integerPart.size() - 1;
    const int firstZero = integerModel.indexOf(u'0');
    for (int i = integerModel.size() - 1; i >= 0; --i) {
        const QChar c = integerModel.at(i);
        if (c == u',') {
            if (next >= 0 || (firstZero >= 0 && i > firstZero))
                integerText.prepend(u',');
            continue;
        }
        if (next >= 0 && !(integerPart == u"0" && c == u'9' && decimals > 0))
            integerText.prepend(integerPart.at(next--));
        else if (firstZero >= 0 && i >= firstZero)
            integerText.prepend(u'0');
        else
            integerText.prepend(u' ');
    }
    QString text = integerText + (point < 0 ? QString() : u'.' + digits.section(u'.', 1));
    const QString sign = value < 0 ? QStringLiteral("-") : (fillMode ? QString() : QStringLiteral(" "));
    const int firstDigit = std::max(0, int(text.size() - text.trimmed().size()));
    text = text.left(firstDigit) + sign + (dollar ? QStringLiteral("$") : QString()) + text.mid(firstDigit);
    return fillMode ? text.trimmed() : text;
}

QString oracleNumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    if (text.startsWith(QLatin1StringView("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1StringView("-0.")))
        text.remove(1, 1);
    return text;
}
