#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class OracleSession;

// The windows whose work a shared session (the main or the dual session) still holds uncommitted.
// Several windows work in one transaction there, so the question about it names them all, the
// windows closed since included.
class TransactionOwners
{
public:
    static TransactionOwners &instance();

    // `window` ran work on `session` and the session holds a transaction since.
    void noteWork(const OracleSession &session, QWidget &window);
    // `window` closes: it is named by its last caption from now on.
    void windowClosing(const QWidget &window);
    // The windows, in the order they first did work, by their captions; none once the session holds
    // no transaction.
    QStringList captions(const OracleSession &session);

private:
    struct Owner
    {
        const OracleSession *session;
        QPointer<QWidget> window;
        QString caption;
    };
    void forgetEnded(const OracleSession &session);

    QList<Owner> m_owners;
};

// Ends the open transaction of `session` as the preference "Logoff with open transaction" says: asks
// "Commit transaction of <whose>?", commits or rolls back. True when nothing is left open. False when
// the user cancelled, when a run holds the session (nothing waits for it: the busy message says so),
// or when the work could not be ended and is still there.
bool SettleOpenTransaction(OracleSession &session, const QString &whose);
