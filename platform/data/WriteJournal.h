#pragma once

#include <QList>
#include <QString>

// A note, in one folder, of every whole-file write in progress: the temporary file being written and the
// file it is to replace, and once every byte of it is on disk, that it was written whole. A write cut
// short by the end of its process leaves its note behind, so the next start finds its temporary file.
// Notes are named by process: a start leaves alone those of an instance still running.
class WriteJournal
{
public:
    struct Entry
    {
        QString note;
        QString temporary;
        QString target;
        // The temporary file holds the whole new text: only the rename was still to come.
        bool written = false;
    };

    // Where this process notes its writes from now on; empty: nowhere.
    static void keepIn(const QString &folder);

    // A name of its own for the temporary file that is to replace `target`, beside it.
    static QString temporaryNameFor(const QString &target);
    // Notes a write beginning; returns the note, or empty when none is kept (no folder, or a full disk:
    // the write goes on without it).
    static QString begin(const QString &temporary, const QString &target);
    static void markWritten(const QString &note);
    static void end(const QString &note);

    // The notes in `folder` left by processes that have ended.
    static QList<Entry> leftovers(const QString &folder);
};
