/*
 * Settles the writes that a former run left in the journal, then starts the journal of this run.
 * The keeper's constructor passes each leftover entry to settle, which either deletes the
 * temporary file or lets offerBack ask the user. Journaling starts after that loop, so the entries
 * settled are those of earlier runs.
 */
#include "core/files/InterruptedWrites.h"

#include "core/messages/Messages.h"
#include "platform/data/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// A file that cannot be opened counts as different, so that the user is asked before the kept text
// is dropped. Files of unequal size are told apart without reading them.
bool sameBytes(const QString &one, const QString &other)
{
    QFile first(one);
    QFile second(other);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.size() == second.size()
        && first.readAll() == second.readAll();
}

// Whether the kept text may be worth the user's while: newer than the file and other than it.
bool newerThanItsFile(const WriteJournal::Entry &entry)
{
    const QFileInfo target(entry.target);
    if (!target.exists())
        return true;
    return QFileInfo(entry.temporary).lastModified() >= target.lastModified() && !sameBytes(entry.temporary, entry.target);
}

void offerBack(const WriteJournal::Entry &entry)
{
    const QString question = QStringLiteral("The program ended while it was saving \"%1\". The text it was saving "
                                            "was kept whole in \"%2\" and is newer than the file.\n\n"
                                            "Replace the file with it? No deletes the kept text.")
                                 .arg(entry.target, entry.temporary);
    if (!UserQ(question)) {
        QFile::remove(entry.temporary);
        return;
    }
    if (::rename(QFile::encodeName(entry.temporary).constData(), QFile::encodeName(entry.target).constData()) != 0)
        ShowErrorMsg(QStringLiteral("Cannot put \"%1\" in place of \"%2\": %3. The text stays in \"%1\".")
                         .arg(entry.temporary, entry.target, qt_error_string(errno)));
}

void settle(const WriteJournal::Entry &entry, const QString &settingsFolder)
{
    if (entry.temporary.isEmpty() || !QFileInfo::exists(entry.temporary))
        return;
    // The added slash keeps a sibling out: with settings in "/a/set", the file "/a/set2/x" is not
    // a settings file.
    const bool settingsFile = QFileInfo(entry.target).absoluteFilePath().startsWith(QDir(settingsFolder).absolutePath() + u'/');
    if (!settingsFile && entry.written && newerThanItsFile(entry))
        offerBack(entry);
    else
        QFile::remove(entry.temporary);
}

} // namespace

WriteJournalKeeper::WriteJournalKeeper(const QString &settingsFolder)
{
    const QString folder = journalFolder(settingsFolder);
    for (const WriteJournal::Entry &entry : WriteJournal::leftovers(folder)) {
        settle(entry, settingsFolder);
        // Ended once settle has returned, so a program that ends while the question is open has
        // not ended the note.
        WriteJournal::end(entry.note);
    }
    WriteJournal::keepIn(folder);
}

WriteJournalKeeper::~WriteJournalKeeper()
{
    WriteJournal::keepIn({});
}

QString WriteJournalKeeper::journalFolder(const QString &settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("WritesInProgress"));
}
