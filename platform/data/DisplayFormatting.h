#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The masks by which the display form writes and reads dates and times. The data layer keeps no
// preferences of its own: the program installs its masks (core's DisplayFormats, each time they
// change); until then, and wherever none is installed, the default locale's formats serve.
class DisplayFormatting
{
public:
    virtual ~DisplayFormatting() = default;

    // The texts written onto the end of `out`, so that many values need no string each.
    virtual void appendDateText(QString &out, QDate date) const = 0;
    virtual void appendTimeText(QString &out, QTime time) const = 0;
    QString dateText(QDate date) const;
    QString timeText(QTime time) const;
    // The text read back under the masks; nullopt when it does not match them.
    virtual std::optional<QDate> parseDate(const QString &text) const = 0;
    virtual std::optional<QTime> parseTime(const QString &text) const = 0;
    virtual std::optional<QDateTime> parseDateTime(const QString &text) const = 0;

    // The masks in force, null for the locale's formats. Any thread may convert while the GUI
    // thread installs new masks: each conversion keeps the masks it started with.
    static std::shared_ptr<const DisplayFormatting> current();
    static void install(std::shared_ptr<const DisplayFormatting> formatting);
};
