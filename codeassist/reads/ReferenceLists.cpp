/*
 * Gives the first column of a reference list from the shared query if it is open, and otherwise
 * through a read that serves this request alone. Loading the shared query is tried only when reads
 * run on the spot.
 */
#include "codeassist/reads/ReferenceLists.h"

#include "codeassist/reads/DictionaryQuery.h"
#include "codeassist/reads/DictionaryReads.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM_SPR.h"

std::optional<QStringList> ReferenceList(DictionaryReads &reads, OracleQuery &list, const std::function<void()> &load)
{
    // If loading leaves the list inactive, control falls through to the separate read below.
    if (!list.isActive() && reads.readsNow() && load)
        load();
    if (list.isActive()) {
        QStringList names;
        for (int row = 0; row < list.recordCount(); ++row)
            names.append(list.valueAt(row, 0).toString());
        return names;
    }
    // Only the list's SQL text is taken over, and the worker gets a copy, so the shared query is
    // not touched from there.
    const DictionaryQuery query(list.sql());
    return reads.read<QStringList>(query.key(), [query](OracleSession &session) {
        try {
            // A failed statement becomes an empty list and thus a valid answer, so a repeated pass
            // does not ask for it again. A lost connection must still be raised, for
            // BackgroundReads stops reading on it.
            return query.run(session).firstColumn();
        } catch (const OracleError &error) {
            if (error.isConnectionLoss())
                throw;
            return QStringList();
        }
    });
}

std::optional<QStringList> DatabaseUsers(DictionaryReads &reads)
{
    if (!DM_SPR)
        return QStringList();
    return ReferenceList(reads, DM_SPR->QUsers, [] {
        try {
            // An error here is not final: ReferenceList still tries its own read if the list stays
            // closed.
            DM_SPR->OpenUsers();
        } catch (const OracleError &) {
            // Without the user list every first part counts as a package or object name.
        }
    });
}
