#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>
#include <QStringList>
#include <functional>

// The files the program keeps for itself (window layouts, recent lists, the session backup, backup
// copies of scripts) as against the user's own (scripts, exports, applied settings, connections, which
// keep their error box). A write of one that fails must not stop the user's work nor undo what
// succeeded before it: it is said once, out of the way, and stays said until a write of that file
// succeeds. While the program closes, where no status bar is seen, the failures are gathered and then
// said in one box.
namespace BookkeepingFiles {

// Runs `write`, which writes the files `what` names ("The list of recent files"); an Error it throws is
// said as above ("<what> could not be written: <message>") instead of passed on. True when written.
bool write(const QString &what, const std::function<void()> &write);

// From now on failures are gathered for the box at exit.
void beginExit();
// The close did not happen: the gathered failures are said as while the program runs.
void cancelExit();
// The one box at exit, naming every gathered failure; nothing when there is none.
void reportExit();

} // namespace BookkeepingFiles

// Where the failures are said while the program runs: the main window's status bar. `clear` takes a
// text away only while it is the one shown.
class BookkeepingNotices
{
public:
    virtual ~BookkeepingNotices() = default;
    virtual void show(const QString &) {}
    virtual void clear(const QString &) {}
};

using BookkeepingNoticeSlot = ServiceSlot<BookkeepingNotices, BookkeepingNotices>;
