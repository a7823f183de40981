#pragma once

#include <QString>

class SettingsStore;

// The display masks the NLS preferences produce, in the mask syntax of DateTimeMask.
struct DisplayMasks
{
    QString date;
    QString time;
    QString dateTime; // date, a blank, time; empty when the date mask is empty
};

// Oracle-style masks as typed or fetched become display masks: MONTH/MON become long/short month
// names; in the time mask lower-case "mi" and a bare "m" become minutes and HH24 the 24-hour clock.
// Masks are not checked for validity.
DisplayMasks nlsDisplayMasks(const QString &nlsDate, const QString &nlsTime);

// The process-wide date and time formats every conversion of a date to text uses. Until the first
// update they are the system locale's short date and long time formats.
class DisplayFormats
{
public:
    static DisplayFormats &instance();

    const QString &shortDateFormat() const { return m_shortDate; }
    const QString &longTimeFormat() const { return m_longTime; }
    // Empty until the first update.
    const DisplayMasks &masks() const { return m_masks; }

    // The locale's own formats, as the "Windows format" choices offer them.
    const QString &originalShortDateFormat() const { return m_originalShortDate; }
    const QString &originalLongTimeFormat() const { return m_originalLongTime; }

    void apply(const DisplayMasks &masks);

private:
    DisplayFormats();

    QString m_originalShortDate;
    QString m_originalLongTime;
    QString m_shortDate;
    QString m_longTime;
    DisplayMasks m_masks;
};

// Reads ENLSDate and ENLSTime and makes them the process's formats; on Apply and after each connect.
void UpdateNLSParams(const SettingsStore &settings);

// The masks the NLS choices of the preferences put into their edits ("/" written as the locale's
// date separator): "User defined" starts from the process's short date format, "Windows format"
// is the locale's own, "Oracle format" is the main session's date format with its RR/RRRR years as
// YY/YYYY (not connected: the error dialog, then the silent abort).
QString NlsDateMaskUserDefined();
QString NlsDateMaskWindowsFormat();
QString NlsDateMaskOracleFormat();
QString NlsTimeMaskWindowsFormat();
// Loading the NLS choices fills their masks as a click does: "Windows format" the locale's,
// "Oracle format" the main session's while it is connected (else the mask stays as it is until
// the first connect fills it); a user-defined mask is the stored one.
void LoadNlsMasks(SettingsStore &settings);

// The terminator appended to each generated DML or DDL statement: CR LF "/" for "Slash", else ";".
QString EndDMLChar(const SettingsStore &settings);
QString EndDDLChar(const SettingsStore &settings);
