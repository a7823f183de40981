#include "shell/mainwindow/OpenTransactions.h"

#include "core/messages/Messages.h"
#include "core/preferences/TDM_Pref.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"

#include <algorithm>

TransactionOwners &TransactionOwners::instance()
{
    static TransactionOwners owners;
    return owners;
}

void TransactionOwners::forgetEnded(const OracleSession &session)
{
    if (session.inTransaction())
        return;
    m_owners.removeIf([&session](const Owner &owner) { return owner.session == &session; });
}

void TransactionOwners::noteWork(const OracleSession &session, QWidget &window)
{
    forgetEnded(session);
    if (!session.inTransaction())
        return;
    const bool known = std::any_of(m_owners.cbegin(), m_owners.cend(), [&](const Owner &owner) {
        return owner.session == &session && owner.window == &window;
    });
    if (!known)
        m_owners.append({&session, &window, window.windowTitle()});
}

void TransactionOwners::windowClosing(const QWidget &window)
{
    for (Owner &owner : m_owners) {
        if (owner.window == &window)
            owner.caption = window.windowTitle();
    }
}

QStringList TransactionOwners::captions(const OracleSession &session)
{
    forgetEnded(session);
    QStringList captions;
    for (const Owner &owner : std::as_const(m_owners)) {
        if (owner.session == &session)
            captions << (owner.window ? owner.window->windowTitle() : owner.caption);
    }
    return captions;
}

bool SettleOpenTransaction(OracleSession &session, const QString &whose)
{
    if (!session.inTransaction())
        return true;
    // A commit would wait for the run; its window is asked once the run has ended.
    if (SessionRuns::instance().isRunning(&session)) {
        ShowErrorMsg(SessionRuns::instance().busyText(&session));
        return false;
    }
    int answer = mrYes;
    switch (Preferences().integer(QStringLiteral("CBLogoffWithOpenTransaction"))) {
    case 1:
        break;
    case 2:
        answer = mrNo;
        break;
    default:
        answer = UserQ_Confirm(QStringLiteral("Commit transaction of ") + whose + QLatin1Char('?'));
    }
    if (answer == mrCancel)
        return false;
    try {
        answer == mrYes ? session.commit() : session.rollback();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        // Work that is still there to commit or roll back keeps its window.
        return !session.isConnected();
    }
    return true;
}
