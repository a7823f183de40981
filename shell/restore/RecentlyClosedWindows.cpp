/*
 * Stores the texts of closed windows, one file each, and a list file that names them newest first.
 * Saving drops the oldest entries, writes the new text and then rewrites the whole list. Reading
 * goes through readLines and parseLine, so a line that is no entry is skipped by entries() and
 * does not stop the rest. A file name taken from the list must pass isTextFileName before the file
 * is read or removed.
 */
#include "shell/restore/RecentlyClosedWindows.h"

#include "core/errors/Error.h"
#include "core/files/FileAccess.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/text/StringLists.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

// Only the first two semicolons separate fields, so a caption may hold more: "a.dat;SQL
// Window;x;y" gives the caption "x;y". A line with fewer than two gives nullopt.
std::optional<ClosedWindowEntry> parseLine(const QString &line)
{
    const qsizetype first = line.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
    if (second < 0)
        return std::nullopt;
    return ClosedWindowEntry{line.left(first), line.mid(first + 1, second - first - 1), line.mid(second + 1)};
}

// The text exactly as the editor held it, as UTF-8 with a byte-order mark; the owner's alone, as a
// script's text may hold secrets.
void writeText(const QString &fileName, const QString &text)
{
    WriteFileWhole(fileName, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(), FileAccess::OwnerOnly);
}

} // namespace

RecentlyClosedWindows::RecentlyClosedWindows(QString folder)
    : m_folder(std::move(folder))
{
}

QString RecentlyClosedWindows::GetSaveScriptOnCloseWindowFileName() const
{
    return m_folder + QStringLiteral("SavedScriptsOnCloseWindow.dat");
}

bool RecentlyClosedWindows::isTextFileName(const QString &fileName)
{
    // The name is joined to the folder path. This form has no room for a separator or "..", so a
    // list line cannot lead to another directory.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{32}\\.dat$"));
    return form.match(fileName).hasMatch();
}

QStringList RecentlyClosedWindows::readLines() const
{
    const QString listName = GetSaveScriptOnCloseWindowFileName();
    if (!QFileInfo::exists(listName))
        return {};
    QStringList lines = LoadStringFromFile(listName).split(QStringLiteral("\r\n"));
    // Splitting an empty file still gives one empty string, which must not count as a line.
    lines.removeAll(QString());
    return lines;
}

QList<ClosedWindowEntry> RecentlyClosedWindows::entries(int limit) const
{
    QList<ClosedWindowEntry> found;
    for (const QString &line : readLines()) {
        // Only parsed entries count towards the limit, not skipped lines.
        if (found.size() >= limit)
            break;
        if (std::optional<ClosedWindowEntry> entry = parseLine(line))
            found.append(*entry);
    }
    return found;
}

void RecentlyClosedWindows::SaveScriptOnCloseWindow(const QString &kind, const QString &caption, const QString &text,
                                                    int keep)
{
    if (text.size() < MinTextLength)
        return;
    QStringList lines = readLines();
    // Makes room for the new line: with keep 3 and three lines the last one goes, and the new one
    // makes three again. Malformed lines count and are dropped too, but no file is removed for
    // them.
    while (!lines.isEmpty() && lines.size() >= keep) {
        const std::optional<ClosedWindowEntry> oldest = parseLine(lines.takeLast());
        if (oldest && isTextFileName(oldest->fileName))
            QFile::remove(m_folder + oldest->fileName);
    }
    const QString fileName = GetNewGUID() + QStringLiteral(".dat");
    // The text first: a list line never names a file that was not written.
    writeText(m_folder + fileName, text);
    // A line break in the caption would split the entry into two list lines.
    QString oneLineCaption = caption;
    oneLineCaption.replace(u'\r', u' ').replace(u'\n', u' ');
    lines.prepend(fileName + u';' + kind + u';' + oneLineCaption);
    SaveStringToFile(GetSaveScriptOnCloseWindowFileName(), lines.join(QStringLiteral("\r\n")));
}

QString RecentlyClosedWindows::readText(const ClosedWindowEntry &entry) const
{
    const QString fileName = m_folder + entry.fileName;
    if (!isTextFileName(entry.fileName) || !QFileInfo(fileName).isFile())
        throw Error(QStringLiteral("File not found."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    return DecodeTextFileBytes(file.readAll());
}
