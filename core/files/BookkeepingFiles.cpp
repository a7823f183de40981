/*
 * Runs a write, turns an Error from it into a notice, and chooses where that notice goes. One
 * state is shared by all calls: after beginExit, notices are collected instead of shown, until
 * cancelExit sends them to the notice slot or reportExit puts them in one box.
 */
#include "core/files/BookkeepingFiles.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"

#include <QMap>
#include <utility>

namespace {

struct Failures
{
    QMap<QString, QString> said; // by `what`: the notice of its last failed write
    bool exiting = false;
    QStringList gathered;
};

Failures &failures()
{
    static Failures state;
    return state;
}

} // namespace

bool BookkeepingFiles::write(const QString &what, const std::function<void()> &write)
{
    Failures &state = failures();
    // Only Error is handled here; any other exception passes to the caller and leaves the state as
    // it was.
    try {
        write();
    } catch (const Error &error) {
        const QString notice = what + QStringLiteral(" could not be written: ") + error.message();
        if (state.exiting) {
            // The same notice is gathered once, however often that write fails during the close.
            if (!state.gathered.contains(notice))
                state.gathered << notice;
        } else if (!state.said.contains(what)) {
            BookkeepingNoticeSlot::get().show(notice);
        }
        state.said.insert(what, notice);
        return false;
    }
    // Taking the entry out means that a later failure of the same files is shown again.
    if (const QString notice = state.said.take(what); !notice.isEmpty())
        BookkeepingNoticeSlot::get().clear(notice);
    return true;
}

void BookkeepingFiles::beginExit()
{
    failures().exiting = true;
}

void BookkeepingFiles::cancelExit()
{
    Failures &state = failures();
    state.exiting = false;
    for (const QString &notice : std::exchange(state.gathered, {}))
        BookkeepingNoticeSlot::get().show(notice);
}

void BookkeepingFiles::reportExit()
{
    Failures &state = failures();
    state.exiting = false;
    // The list is emptied as it is taken, so a second call has nothing to report.
    const QStringList gathered = std::exchange(state.gathered, {});
    if (!gathered.isEmpty())
        ShowErrorMsg(QStringLiteral("Files the program keeps for itself could not be written as it closed:\r\n")
                     + gathered.join(QStringLiteral("\r\n")));
}
