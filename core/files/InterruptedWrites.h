#pragma once

#include <QString>

// The journal of writes in progress, kept in the settings folder while the program runs. Made at the
// start, it first settles what a former run left unfinished: a temporary file of a settings file is
// removed (its former file is whole), and one of the user's own files, written whole but not yet in
// place, is offered back when its text is newer than the file's.
class WriteJournalKeeper
{
public:
    explicit WriteJournalKeeper(const QString &settingsFolder);
    ~WriteJournalKeeper();
    WriteJournalKeeper(const WriteJournalKeeper &) = delete;
    WriteJournalKeeper &operator=(const WriteJournalKeeper &) = delete;

    static QString journalFolder(const QString &settingsFolder);
};
