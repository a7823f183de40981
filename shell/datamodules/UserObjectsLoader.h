#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class OracleQuery;

// What a background load of the user's objects read: rows in the layouts of the two tables of `DM`,
// and the failure that ended it early, if any (the rows read before it are kept).
struct UserObjectsRows
{
    QList<DriverRow> objects;  // Name, Type, Comment, ImgInd
    QList<DriverRow> synonyms; // SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK
    QString failure;           // "Caught async exception <class>: <message>" when it failed
};

// Reads the current user's objects and private synonyms through a query on a second session, on a
// worker thread; while a load runs the worker is the query's only user. The worker fills its own
// rows only; `finished` hands them over on the thread that started the
// load. Starting a load while one runs cancels that one first (its rows are dropped), so at most
// one load uses the session at a time.
class UserObjectsLoader : public QObject
{
    Q_OBJECT

public:
    explicit UserObjectsLoader(OracleQuery &query, QObject *parent = nullptr);
    ~UserObjectsLoader() override;

    // The query's text selects OBJECT_NAME, OBJECT_TYPE and COMMENTS; its session logs on again for
    // the load and off after it. The query is left on the user's synonyms.
    void start();
    // Ends a running load, waits for its worker and drops its result.
    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    void finished(const UserObjectsRows &rows);

private:
    static UserObjectsRows load(OracleQuery &query, const std::atomic<bool> &cancelled);

    OracleQuery &m_query;
    std::unique_ptr<QFutureWatcher<UserObjectsRows>> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
