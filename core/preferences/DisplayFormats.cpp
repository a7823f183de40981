/*
 * Turns stored NLS masks into the display masks of the process and installs a formatter built from
 * them. The path runs from the settings ENLSDate and ENLSTime through nlsDisplayMasks to
 * DisplayFormats::apply, which keeps the masks in the singleton and hands the data layer a new
 * MaskDisplayFormatting. The mask functions for the preferences work the other way: they take
 * masks from the locale or the session, and LoadNlsMasks writes them into the store. What it
 * writes changes no display until UpdateNLSParams runs.
 */
#include "core/preferences/DisplayFormats.h"

#include "core/messages/Messages.h"
#include "core/preferences/DateTimeMask.h"
#include "core/services/SessionNlsServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DisplayFormatting.h"

#include <QLocale>

namespace {

// Qt's locale formats use M for months, m for minutes and AP for the 12-hour marker; the masks
// use the other convention.
QString maskFromQtFormat(const QString &qtFormat)
{
    // Rewrites the format in one pass, so h:mm:ss AP t becomes h:nn:ss AM/PM. Separators and the
    // remaining letters pass through unchanged.
    QString mask;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') {
            // Quoted text is copied whole so that an m or t inside it is not converted; without a
            // closing quote it runs to the end of the format.
            const qsizetype close = qtFormat.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? qtFormat.size() : close;
            mask += u'"' + qtFormat.mid(i + 1, end - i - 1) + u'"';
            i = end;
        } else if (c == u'M') {
            mask += u'm';
        } else if (c == u'm') {
            mask += u'n';
        } else if (c == u'A' || c == u'a') {
            const bool two = qtFormat.mid(i, 2).compare(QLatin1String("ap"), Qt::CaseInsensitive) == 0;
            mask += c == u'A' ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
            if (two)
                ++i;
        } else if (c == u't') {
            // time zone names have no place in the masks
        } else {
            mask += c;
        }
    }
    // Dropping a time zone name can leave a blank at either end.
    return mask.trimmed();
}

// The data layer's display form under the process's masks.
class MaskDisplayFormatting : public DisplayFormatting
{
public:
    MaskDisplayFormatting(const QString &date, const QString &time)
        : m_date(date)
        , m_time(time)
        , m_dateTime(date + u' ' + time)
    {
    }

    void appendDateText(QString &out, QDate date) const override { m_date.appendTo(out, date, QTime(0, 0)); }
    // The date is the one DateTimeMask::parse assumes for a mask without date parts.
    void appendTimeText(QString &out, QTime time) const override { m_time.appendTo(out, QDate(1899, 12, 30), time); }
    std::optional<QDate> parseDate(const QString &text) const override
    {
        const std::optional<QDateTime> parsed = m_date.parse(text);
        return parsed ? std::optional<QDate>(parsed->date()) : std::nullopt;
    }
    std::optional<QTime> parseTime(const QString &text) const override
    {
        const std::optional<QDateTime> parsed = m_time.parse(text);
        return parsed ? std::optional<QTime>(parsed->time()) : std::nullopt;
    }
    std::optional<QDateTime> parseDateTime(const QString &text) const override
    {
        // Midnight shows as the date alone.
        if (const std::optional<QDateTime> parsed = m_dateTime.parse(text))
            return parsed;
        // A date without a time fails the combined mask, so the date mask gets a second try and a
        // match counts as midnight.
        const std::optional<QDate> date = parseDate(text);
        return date ? std::optional<QDateTime>(QDateTime(*date, QTime(0, 0))) : std::nullopt;
    }

private:
    DateTimeMask m_date;
    DateTimeMask m_time;
    DateTimeMask m_dateTime;
};

QString terminator(const SettingsStore &settings, const QString &choice)
{
    return settings.integer(choice) == 1 ? QStringLiteral("\r\n/") : QStringLiteral(";");
}

} // namespace

DisplayMasks nlsDisplayMasks(const QString &nlsDate, const QString &nlsTime)
{
    QString date = nlsDate;
    // MONTH has to go first, or MON would match inside it and leave mmmTH. DD-MON-YYYY becomes
    // DD-mmm-YYYY.
    date.replace(QLatin1String("MONTH"), QLatin1String("mmmm")).replace(QLatin1String("MON"), QLatin1String("mmm"));
    QString time = nlsTime;
    // The replacements are case-sensitive and so come before toUpper: HH24:mi:ss becomes HH:NN:SS.
    // Replacing the bare m before mi would leave a stray i.
    time.replace(QLatin1String("mi"), QLatin1String("NN"))
        .replace(QLatin1String("HH24"), QLatin1String("HH"))
        .replace(u'm', u'N');
    time = time.toUpper();
    return {date, time, date.isEmpty() ? QString() : date + u' ' + time};
}

DisplayFormats &DisplayFormats::instance()
{
    // Built on the first call, which is when the system locale's formats are read; a later change
    // of locale does not reach them.
    static DisplayFormats formats;
    return formats;
}

// The current formats start as copies of the originals, which works because the originals are
// declared first in the class.
DisplayFormats::DisplayFormats()
    : m_originalShortDate(maskFromQtFormat(QLocale::system().dateFormat(QLocale::ShortFormat)))
    , m_originalLongTime(maskFromQtFormat(QLocale::system().timeFormat(QLocale::LongFormat)))
    , m_shortDate(m_originalShortDate)
    , m_longTime(m_originalLongTime)
{
}

void DisplayFormats::apply(const DisplayMasks &masks)
{
    m_masks = masks;
    // The getters report the masks as given, even empty ones; only the installed formatter falls
    // back, for date and time separately.
    m_shortDate = masks.date;
    m_longTime = masks.time;
    // An empty mask would show every date as nothing; the locale's format stands in for it.
    DisplayFormatting::install(std::make_shared<MaskDisplayFormatting>(
        masks.date.isEmpty() ? m_originalShortDate : masks.date, masks.time.isEmpty() ? m_originalLongTime : masks.time));
}

void UpdateNLSParams(const SettingsStore &settings)
{
    DisplayFormats::instance().apply(
        nlsDisplayMasks(settings.text(QStringLiteral("ENLSDate")), settings.text(QStringLiteral("ENLSTime"))));
}

QString EndDMLChar(const SettingsStore &settings)
{
    return terminator(settings, QStringLiteral("CBSeparatorCharacterForDMLStatements"));
}

QString EndDDLChar(const SettingsStore &settings)
{
    return terminator(settings, QStringLiteral("CBSeparatorCharacterForDDLStatements"));
}

namespace {

QString withDateSeparator(QString mask)
{
    // Each slash changes, so with a dot as the separator dd/mm/yyyy becomes dd.mm.yyyy.
    return mask.replace(QLatin1Char('/'), DateTimeMask::dateSeparator());
}

// RR and RRRR years read as YY and YYYY.
QString oracleDateMask(QString serverFormat)
{
    // DD-MON-RR becomes DD-MON-YY; MON stays for nlsDisplayMasks to convert.
    return serverFormat.replace(QLatin1Char('R'), QLatin1Char('Y'));
}

} // namespace

QString NlsDateMaskUserDefined()
{
    return withDateSeparator(DisplayFormats::instance().shortDateFormat());
}

QString NlsDateMaskWindowsFormat()
{
    return withDateSeparator(DisplayFormats::instance().originalShortDateFormat());
}

QString NlsDateMaskOracleFormat()
{
    const std::optional<QString> format = SessionNls::get().NlsDateFormat();
    // The dereference below relies on ShowError not returning.
    if (!format)
        ShowError(QStringLiteral("You haven't connected to database"));
    return oracleDateMask(*format);
}

QString NlsTimeMaskWindowsFormat()
{
    return DisplayFormats::instance().originalLongTimeFormat();
}

void LoadNlsMasks(SettingsStore &settings)
{
    // The Windows choice wins if both date flags are set; with neither, the stored mask is left
    // alone.
    if (settings.boolean(QStringLiteral("RBNLSDateWindowsFormat"))) {
        settings.setText(QStringLiteral("ENLSDate"), NlsDateMaskWindowsFormat());
    } else if (settings.boolean(QStringLiteral("RBNLSDateOracleFormat"))) {
        try {
            // When the session has no format to give, the stored mask stays as it was.
            if (const std::optional<QString> format = SessionNls::get().NlsDateFormat())
                settings.setText(QStringLiteral("ENLSDate"), oracleDateMask(*format));
        } catch (const std::exception &) {
            // Loading asks nothing of the user; the next connect of the main session fills the mask.
        }
    }
    if (settings.boolean(QStringLiteral("RBNLSTimeWindowsFormat")))
        settings.setText(QStringLiteral("ENLSTime"), NlsTimeMaskWindowsFormat());
}
