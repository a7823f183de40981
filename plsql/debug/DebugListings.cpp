#include "plsql/debug/DebugListings.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int kMaxCallStackRows = 99;

QStringList listingLines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// A heading such as "----- PL/SQL Call Stack -----" names no frame.
bool isHeadingLine(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1StringView("--"));
}

// "[Line 12]" in a backtrace line; 0 when it has none.
int listedLine(const QString &line)
{
    const int at = line.indexOf(QLatin1StringView("Line"));
    const int close = line.indexOf(u']', at);
    if (at < 0 || close < 0 || !line.contains(u'['))
        return 0;
    return line.mid(at + 5, close - at - 5).trimmed().toInt();
}

QString unitTypeText(const QString &code, const QString &previous)
{
    static const std::pair<const char *, const char *> kTypes[] = {
        {"0", "cursor"}, {"7", "procedure"}, {"8", "function"}, {"9", "package"}, {"11", "package body"}, {"12", "trigger"},
    };
    for (const auto &[number, text] : kTypes) {
        if (code == QLatin1StringView(number))
            return QString::fromLatin1(text);
    }
    return previous;
}

bool isActiveStatus(int status)
{
    return status == 1 || status == 2 || status == 17;
}

} // namespace

std::vector<DebugCallStackRow> CallStackRows(const QString &listing, const QString &entries)
{
    QStringList frames;
    for (const QString &line : listingLines(listing)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !isHeadingLine(trimmed))
            frames.append(trimmed);
    }
    // Every entry ends with a line break, the anonymous block's being ";".
    const QStringList units = entries.split(u'\n', Qt::SkipEmptyParts);
    std::vector<DebugCallStackRow> rows;
    for (int i = 0; i < frames.size() && i < kMaxCallStackRows; ++i) {
        // The listing starts at the newest frame, the entries at the oldest.
        const int entryIndex = int(units.size()) - 1 - i;
        if (entryIndex < 0)
            break;
        const QString entry = units.at(entryIndex).trimmed();
        const int semicolon = entry.indexOf(u';');
        DebugCallStackRow row;
        row.Owner = semicolon < 0 ? entry : entry.left(semicolon);
        row.Name = semicolon < 0 ? QString() : entry.mid(semicolon + 1);
        const QString display = entry == u";" ? QString()
            : !row.Owner.isEmpty() && !row.Name.isEmpty() ? row.Owner + u'.' + row.Name
                                                          : entry;
        const QString &frame = frames.at(i);
        // A listing line that names its unit already is shown as it stands.
        row.Lines = display.isEmpty() || frame.contains(display, Qt::CaseInsensitive) ? frame : display + u' ' + frame;
        row.Line = listedLine(frame);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DebugBreakpointRow> BreakpointRows(const QString &listing)
{
    std::vector<DebugBreakpointRow> rows;
    QString type;
    for (const QString &line : listingLines(listing)) {
        const QStringList fields = line.split(u';');
        type = unitTypeText(fields.value(0), type);
        DebugBreakpointRow row{type, fields.value(1), fields.value(2), fields.value(3)};
        if (row.Type.isEmpty() && row.Owner.isEmpty() && row.Name.isEmpty() && row.Line.isEmpty())
            continue;
        const bool seen = std::any_of(rows.begin(), rows.end(), [&row](const DebugBreakpointRow &earlier) {
            return earlier.Type == row.Type && earlier.Owner == row.Owner && earlier.Name == row.Name && earlier.Line == row.Line;
        });
        if (seen)
            continue;
        bool isNumber = false;
        const int status = fields.value(4).toInt(&isNumber);
        row.Status = isNumber ? status : 0;
        row.StatusCh = isNumber && isActiveStatus(status);
        rows.push_back(std::move(row));
    }
    return rows;
}
