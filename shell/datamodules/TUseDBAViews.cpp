/*
 * Decides for each kind of dictionary data whether to try the DBA view, and falls back when the
 * server denies access. A flag per view records whether it is still worth trying, and Reset raises
 * all flags again.
 */
#include "shell/datamodules/TUseDBAViews.h"

#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/OracleError.h"

TUseDBAViews UseDBAViews;

namespace {

bool dbaViewsWanted()
{
    return Preferences().boolean(QStringLiteral("CBUseDBAViewsIfAvailable"));
}

bool meansNoAccess(const OracleError &error)
{
    constexpr int kTableOrViewDoesNotExist = 942;
    constexpr int kInsufficientPrivileges = 1031;
    return error.code() == kTableOrViewDoesNotExist || error.code() == kInsufficientPrivileges;
}

} // namespace

void TUseDBAViews::Reset()
{
    for (std::atomic<bool> &flag : m_flags)
        flag = true;
}

bool TUseDBAViews::GetDBA_Jobs_available() const
{
    // Unlike the other three, this answer ignores the preference and depends on the flag alone.
    return m_flags[index(DBAView::Jobs)];
}

bool TUseDBAViews::GetDBA_Objects_available() const
{
    return m_flags[index(DBAView::Objects)] && dbaViewsWanted();
}

bool TUseDBAViews::GetDBA_Source_available() const
{
    return m_flags[index(DBAView::Source)] && dbaViewsWanted();
}

bool TUseDBAViews::GetDBA_Dependencies_available() const
{
    return m_flags[index(DBAView::Dependencies)] && dbaViewsWanted();
}

bool TUseDBAViews::available(DBAView view) const
{
    switch (view) {
    case DBAView::Source:
        return GetDBA_Source_available();
    case DBAView::Objects:
        return GetDBA_Objects_available();
    case DBAView::Jobs:
        return GetDBA_Jobs_available();
    case DBAView::Dependencies:
        return GetDBA_Dependencies_available();
    }
    return false;
}

void TUseDBAViews::openWithFallback(DBAView view, const std::function<void(bool useDBAView)> &open)
{
    if (available(view)) {
        try {
            open(true);
            return;
        } catch (const OracleError &error) {
            // Only a missing view or privilege leads to the fall-back; other errors reach the
            // caller with the flag unchanged.
            if (!meansNoAccess(error))
                throw;
            markUnavailable(view);
        }
    }
    // The callback may run twice in one call, so it has to be repeatable. An error from this
    // second attempt is not caught.
    open(false);
}
