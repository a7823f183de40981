#pragma once

#include <QElapsedTimer>
#include <QString>

class EmulatorSession;
class SessionActivity;
class SqlArea;

// The books one driver call keeps, for the V$ views: its session shows ACTIVE while it runs, the
// statement it runs becomes the session's current one (and the last one once it ends), and each
// execution counts in the SQL area with its rows and time. Nothing is kept while the database's
// tracking is off.
class CallActivity
{
public:
    explicit CallActivity(EmulatorSession &session);
    ~CallActivity();
    CallActivity(const CallActivity &) = delete;
    CallActivity &operator=(const CallActivity &) = delete;

    // An execution of `sql` (of the SQL function code `command`) starts; executed() counts it when it
    // succeeds.
    void executes(const QString &sql, int command);
    void executed(qint64 rows);
    // A fetch from an execution of `sql`.
    void fetches(const QString &sql, int command);
    void fetched(qint64 rows);

private:
    const EmulatorSession &m_session;
    SessionActivity *m_activity = nullptr; // null while tracking is off
    SqlArea *m_sqlArea = nullptr;
    QString m_sql;
    QElapsedTimer m_elapsed;
};
