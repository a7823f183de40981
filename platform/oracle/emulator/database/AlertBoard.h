#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <optional>

// The alerts of one database (DBMS_ALERT): the names each session registered for and the signals
// each session's open transaction made, delivered to the registered sessions when it commits and
// dropped when it rolls back. A session sees the last message signalled since its last wait.
class AlertBoard
{
public:
    struct Alert
    {
        QString name;
        QString message;
    };

    void registerFor(int sid, const QString &name);
    void remove(int sid, const QString &name);
    void removeAll(int sid);
    bool hasRegistrations(int sid) const;

    // A signal of `sid`'s open transaction.
    void signal(int sid, const QString &name, const QString &message);
    // The transaction of `sid` committed: its signals reach the sessions registered for them. Returns
    // whether any was delivered.
    bool deliver(int sid);
    void discard(int sid);
    // Whether `sid`'s open transaction signalled anything.
    bool hasSignals(int sid) const;

    // The alert delivered to `sid` since its last wait, `name`'s or (empty) any it registered for;
    // taking it makes the session wait for the next.
    std::optional<Alert> take(int sid, const QString &name);

private:
    mutable QMutex m_mutex;
    QHash<int, QMap<QString, std::optional<QString>>> m_registered; // by session: message by name, once signalled
    QHash<int, QList<Alert>> m_pending;                             // by signalling session
};
