#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class OracleQuery;

// What a background load of the user's objects read: the roles enabled for the user's logon, rows in
// the layouts of the two tables of `DM`, and the failure that ended it early, if any (what was read
// before it is kept).
struct UserObjectsRows
{
    bool withObjects = true;   // whether objects and synonyms were asked for
    QStringList sessionRoles;  // ROLE of SESSION_ROLES
    QList<DriverRow> objects;  // Name, Type, Comment, ImgInd
    QList<DriverRow> synonyms; // SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK
    QString failure;           // "Caught async exception <class>: <message>" when it failed
};

// Reads the roles the user's logon enables, then the current user's objects and private synonyms
// through a query on a second session, on a worker thread; while a load runs the worker is the
// session's only user. The worker fills its own rows only; `finished` hands them over on the thread
// that started the load. Starting a load while one runs cancels that one first (its rows are
// dropped), so at most one load uses the session at a time.
class UserObjectsLoader : public QObject
{
    Q_OBJECT

public:
    explicit UserObjectsLoader(OracleQuery &query, QObject *parent = nullptr);
    ~UserObjectsLoader() override;

    // The query's text selects OBJECT_NAME, OBJECT_TYPE and COMMENTS; its session logs on again for
    // the load and off after it. The query is left on the user's synonyms. Without objects only the
    // roles are read (the query is not used).
    void start(bool withObjects = true);
    // Ends a running load, waits for its worker and drops its result.
    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    void finished(const UserObjectsRows &rows);

private:
    static UserObjectsRows load(OracleQuery &query, bool withObjects, const std::atomic<bool> &cancelled);

    OracleQuery &m_query;
    std::unique_ptr<QFutureWatcher<UserObjectsRows>> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
