/*
 * Formats and parses dates and times by a textual mask such as \"dd/mm/yyyy hh:nn\". The
 * constructor splits the mask once into tokens, each a field or a literal, and both directions
 * then walk that same list: appendTo writes a piece of text per token, while parse lets a Reader
 * consume the input token by token. The locale supplies the separators during tokenizing and the
 * month and day names later on. Parsing is strict: the first token that does not fit, leftover
 * text or an impossible date or time gives nullopt.
 */
#include "core/preferences/DateTimeMask.h"

#include "platform/data/NumberText.h"

namespace {

// The first separator the locale's own short format uses, for the mask's "/" and ":".
QString separatorOf(const QString &localeFormat, const QString &fallback)
{
    // Letters, spaces and quotes are passed over, so \"dd.MM.yyyy\" gives \".\"; only one
    // character is taken even if the locale's separator is longer.
    for (const QChar c : localeFormat)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    return fallback;
}

// Counts equal letters regardless of case, so \"Mm\" is a run of 2. The position must lie inside
// the mask; the result is then at least 1, which keeps tokenize moving forward.
int runLength(const QString &mask, qsizetype at)
{
    const QChar c = mask.at(at).toLower();
    qsizetype end = at;
    while (end < mask.size() && mask.at(end).toLower() == c)
        ++end;
    return int(end - at);
}

// Years before 1 keep the padding rules of Qt's number formatting.
void appendYear(QString &out, int year, int width)
{
    if (year < 0)
        out += QStringLiteral("%1").arg(year, width, 10, QLatin1Char('0'));
    else
        appendDigits(out, year, width);
}

// Two-digit years fall within fifty years either side of the current year.
int expandYear(int twoDigitYear)
{
    const int current = QDate::currentDate().year();
    // With 2024 as the current year the window is 1974 to 2073: 73 gives 2073, while 74 first
    // gives 2074 and is moved back to 1974. In 2080, 10 first gives 2010 and is moved up to 2110.
    int year = current - current % 100 + twoDigitYear;
    if (year > current + 49)
        year -= 100;
    else if (year < current - 50)
        year += 100;
    return year;
}

// A cursor over the input in which a successful read moves past what it matched. A failed number()
// may already have consumed digits, so a caller cannot retry another reading from the same place;
// parse gives up at the first failure.
class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Takes as many digits as it may, so fields without a separator between them split greedily:
    // with one or two digits allowed, \"112\" is read as 11 and leaves \"2\".
    std::optional<int> number(int minDigits, int maxDigits)
    {
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && m_pos < m_text.size() && m_text.at(m_pos).isDigit()) {
            value = value * 10 + m_text.at(m_pos).digitValue();
            ++m_pos;
            ++digits;
        }
        if (digits < minDigits)
            return std::nullopt;
        return value;
    }

    bool literal(const QString &expected)
    {
        if (m_text.mid(m_pos, expected.size()).compare(expected, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += expected.size();
        return true;
    }

    // The index (1-based) of the longest of the names the text continues with.
    std::optional<int> oneOf(const QStringList &names)
    {
        // 0 stands for no match, which is why results count from 1. Empty names never match, and
        // of equally long matches the first wins. Taking the longest keeps a name from being cut
        // short by another that is its beginning.
        int best = 0;
        qsizetype bestLength = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            if (name.size() > bestLength
                && m_text.mid(m_pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                best = i + 1;
                bestLength = name.size();
            }
        }
        if (best == 0)
            return std::nullopt;
        m_pos += bestLength;
        return best;
    }

private:
    // Only a reference, so the text must outlive the Reader.
    const QString &m_text;
    qsizetype m_pos = 0;
};

// January comes first, so the 1-based result of oneOf is the month number itself.
QStringList monthNames(const QLocale &locale, QLocale::FormatType type)
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names << locale.monthName(month, type);
    return names;
}

QStringList dayNames(const QLocale &locale, QLocale::FormatType type)
{
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << locale.dayName(day, type);
    return names;
}

} // namespace

QString DateTimeMask::dateSeparator(const QLocale &locale)
{
    return separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

// The tokens are computed from the members, since the parameters have been moved from by then.
// Members initialize in declaration order, so the mask and the locale must be declared ahead of
// the tokens.
DateTimeMask::DateTimeMask(QString mask, QLocale locale)
    : m_mask(std::move(mask)), m_locale(std::move(locale)), m_tokens(tokenize(m_mask, m_locale))
{
}

std::vector<DateTimeMask::Token> DateTimeMask::tokenize(const QString &mask, const QLocale &locale)
{
    const QString dateSeparator = DateTimeMask::dateSeparator(locale);
    const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    std::vector<Token> tokens;
    bool afterHour = false;
    // Neighbouring literals are merged into one token. Literals leave afterHour untouched, so the
    // \":\" in \"hh:mm\" does not hide the hour from the \"mm\" behind it; any other field sets it
    // anew.
    auto add = [&](Field field, const QString &literal = {}) {
        if (field == Field::Literal && !tokens.empty() && tokens.back().field == Field::Literal)
            tokens.back().literal += literal;
        else
            tokens.push_back({field, literal});
        if (field != Field::Literal)
            afterHour = field == Field::Hour || field == Field::Hour2;
    };

    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        const QChar lower = c.toLower();
        // Quoted text is taken literally without its quotes; if the closing quote is absent, the
        // rest of the mask is literal.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            add(Field::Literal, mask.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Tested ahead of the letter runs, which would otherwise read the \"m\" as a month. The
        // mask's spelling is kept because it is also the output: \"AM/PM\" writes \"AM\",
        // \"am/pm\" writes \"am\".
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            add(Field::AmPm, mask.mid(i, 5));
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            add(Field::AP, mask.mid(i, 3));
            i += 3;
            continue;
        }
        const int run = runLength(mask, i);
        switch (lower.unicode()) {
        case u'd':
            add(run == 1 ? Field::Day : run == 2 ? Field::Day2 : run == 3 ? Field::DayShortName : Field::DayLongName);
            break;
        case u'm':
            // In \"dd/mm/yyyy hh:mm\" the first \"mm\" is the month and the second the minutes.
            // Three or more letters give a month name even after an hour.
            if (afterHour && run <= 2)
                add(run == 1 ? Field::Minute : Field::Minute2);
            else
                add(run == 1 ? Field::Month : run == 2 ? Field::Month2 : run == 3 ? Field::MonthShortName : Field::MonthLongName);
            break;
        case u'y':
            add(run <= 2 ? Field::Year2 : Field::Year4);
            break;
        case u'h':
            add(run == 1 ? Field::Hour : Field::Hour2);
            break;
        case u'n':
            add(run == 1 ? Field::Minute : Field::Minute2);
            break;
        case u's':
            add(run == 1 ? Field::Second : Field::Second2);
            break;
        case u'z':
            add(run < 3 ? Field::Milli : Field::Milli3);
            break;
        case u'/':
            add(Field::Literal, dateSeparator.repeated(run));
            break;
        case u':':
            add(Field::Literal, timeSeparator.repeated(run));
            break;
        default:
            // Copied from the mask itself, since a run may mix upper and lower case.
            add(Field::Literal, mask.mid(i, run));
            break;
        }
        i += run;
    }
    return tokens;
}

// A marker anywhere in the mask counts, so an hour standing before it is also written on the
// 12-hour clock.
bool DateTimeMask::twelveHour() const
{
    return std::any_of(m_tokens.begin(), m_tokens.end(),
                       [](const Token &t) { return t.field == Field::AmPm || t.field == Field::AP; });
}

QString DateTimeMask::format(const QDateTime &value) const
{
    QString out;
    appendTo(out, value.date(), value.time());
    return out;
}

void DateTimeMask::appendTo(QString &out, QDate date, QTime time) const
{
    int hour = time.hour();
    if (twelveHour()) {
        // Midnight (0) and noon (12) both become 12, and 13 becomes 1.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // Uses the original hour, because the reduced one no longer tells morning from afternoon.
    const bool pm = time.hour() >= 12;
    for (const Token &t : m_tokens) {
        switch (t.field) {
        case Field::Literal: out += t.literal; break;
        case Field::Day: appendDigits(out, date.day()); break;
        case Field::Day2: appendDigits(out, date.day(), 2); break;
        case Field::DayShortName: out += m_locale.dayName(date.dayOfWeek(), QLocale::ShortFormat); break;
        case Field::DayLongName: out += m_locale.dayName(date.dayOfWeek(), QLocale::LongFormat); break;
        case Field::Month: appendDigits(out, date.month()); break;
        case Field::Month2: appendDigits(out, date.month(), 2); break;
        case Field::MonthShortName: out += m_locale.monthName(date.month(), QLocale::ShortFormat); break;
        case Field::MonthLongName: out += m_locale.monthName(date.month(), QLocale::LongFormat); break;
        case Field::Year2: appendYear(out, date.year() % 100, 2); break;
        case Field::Year4: appendYear(out, date.year(), 4); break;
        case Field::Hour: appendDigits(out, hour); break;
        case Field::Hour2: appendDigits(out, hour, 2); break;
        case Field::Minute: appendDigits(out, time.minute()); break;
        case Field::Minute2: appendDigits(out, time.minute(), 2); break;
        case Field::Second: appendDigits(out, time.second()); break;
        case Field::Second2: appendDigits(out, time.second(), 2); break;
        case Field::Milli: appendDigits(out, time.msec()); break;
        case Field::Milli3: appendDigits(out, time.msec(), 3); break;
        // The literal holds both halves: in \"am/pm\" the first starts at 0 and the second at 3,
        // past the slash.
        case Field::AmPm: out += pm ? QStringView(t.literal).mid(3, 2) : QStringView(t.literal).left(2); break;
        case Field::AP: out += pm ? QStringView(t.literal).mid(2, 1) : QStringView(t.literal).left(1); break;
        }
    }
}

std::optional<QDateTime> DateTimeMask::parse(const QString &text) const
{
    Reader in(text);
    // Fields that the mask lacks keep these values, so a mask with only a time gives that time on
    // 30 December 1899.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, milli = 0;
    std::optional<bool> pm;
    for (const Token &t : m_tokens) {
        std::optional<int> v;
        switch (t.field) {
        case Field::Literal:
            if (!in.literal(t.literal))
                return std::nullopt;
            // Literals produce no value, so they must bypass the check for an empty v below.
            continue;
        case Field::Day: case Field::Day2: v = in.number(1, 2); if (v) day = *v; break;
        // A day name has to be one the locale knows, but it sets nothing; the date comes from the
        // other fields.
        case Field::DayShortName: v = in.oneOf(dayNames(m_locale, QLocale::ShortFormat)); break;
        case Field::DayLongName: v = in.oneOf(dayNames(m_locale, QLocale::LongFormat)); break;
        case Field::Month: case Field::Month2: v = in.number(1, 2); if (v) month = *v; break;
        case Field::MonthShortName: v = in.oneOf(monthNames(m_locale, QLocale::ShortFormat)); if (v) month = *v; break;
        case Field::MonthLongName: v = in.oneOf(monthNames(m_locale, QLocale::LongFormat)); if (v) month = *v; break;
        // Exactly two digits are required here, whereas Year4 takes one to four digits at face
        // value, without expandYear.
        case Field::Year2: v = in.number(2, 2); if (v) year = expandYear(*v); break;
        case Field::Year4: v = in.number(1, 4); if (v) year = *v; break;
        case Field::Hour: case Field::Hour2: v = in.number(1, 2); if (v) hour = *v; break;
        case Field::Minute: case Field::Minute2: v = in.number(1, 2); if (v) minute = *v; break;
        case Field::Second: case Field::Second2: v = in.number(1, 2); if (v) second = *v; break;
        // The digits are a count of milliseconds, not a decimal fraction: \"5\" means 5 ms,
        // matching what Milli writes.
        case Field::Milli: case Field::Milli3: v = in.number(1, 3); if (v) milli = *v; break;
        case Field::AmPm:
            v = in.oneOf({t.literal.left(2), t.literal.mid(3, 2)});
            if (v) pm = *v == 2;
            break;
        case Field::AP:
            v = in.oneOf({t.literal.left(1), t.literal.mid(2, 1)});
            if (v) pm = *v == 2;
            break;
        }
        if (!v)
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    // Done after the loop because the marker may stand before the hour. 12 AM becomes 0, 12 PM
    // stays 12 and 1 PM becomes 13; 0 and 13 are refused, as is a marker in a mask without an
    // hour.
    if (pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, milli);
    // Range checks are left to Qt: number() accepts a month 13 or a minute 75, and they are
    // rejected here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}
