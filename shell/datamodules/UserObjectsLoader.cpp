/*
 * Loads the roles, objects and private synonyms of the logged-on user on a worker thread and hands
 * them back as one result. start() puts load() on a worker under a future watcher, whose finished
 * signal passes the result on. cancel() ends a load early, and both start() and the destructor go
 * through it, so the query does not serve two loads at once. The two threads share the query, its
 * session and an atomic cancel flag. The failures load() catches travel as text in the result.
 */
#include "shell/datamodules/UserObjectsLoader.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/WorkerThreads.h"

namespace {

QString failureText(const QString &className, const QString &message)
{
    return QStringLiteral("Caught async exception %1: %2").arg(className, message);
}

// Every row of the open query, as the values of the named fields (null for a field it lacks).
QList<DriverRow> rowsOf(const OracleQuery &query, const QStringList &fieldNames)
{
    // Positions are looked up once for all rows; -1 marks a field the query lacks, whose place is
    // filled with a null so that the later values keep their positions.
    QList<int> columns;
    for (const QString &name : fieldNames) {
        const Field *field = query.findField(name);
        columns.append(field ? field->index() : -1);
    }
    QList<DriverRow> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        DriverRow values;
        for (int column : columns)
            values.append(column < 0 ? QVariant() : query.valueAt(row, column));
        rows.append(values);
    }
    return rows;
}

QStringList firstColumn(OracleSession &session, const QString &sql)
{
    OracleQuery query(&session);
    query.setSql(sql);
    query.setFetchAll(true);
    query.open();
    QStringList values;
    for (int row = 0; row < query.recordCount(); ++row)
        values.append(query.valueAt(row, 0).toString());
    return values;
}

} // namespace

UserObjectsLoader::UserObjectsLoader(OracleQuery &query, QObject *parent)
    : QObject(parent)
    , m_query(query)
{
}

UserObjectsLoader::~UserObjectsLoader()
{
    cancel();
}

void UserObjectsLoader::start(bool withObjects)
{
    cancel();
    // Each load gets its own flag, shared with its worker, so cancelling one load cannot stop the
    // next.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_watcher = std::make_unique<QFutureWatcher<UserObjectsRows>>();
    QFutureWatcher<UserObjectsRows> *watcher = m_watcher.get();
    // Connected before setFuture, so that a load which ends at once is still reported.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { Q_EMIT finished(watcher->result()); });
    watcher->setFuture(runOnWorker(
        [&query = m_query, withObjects, cancelled = m_cancelled] { return load(query, withObjects, *cancelled); }));
}

void UserObjectsLoader::cancel()
{
    if (!m_watcher)
        return;
    // Disconnected first, so that a load ending during the wait below no longer emits finished.
    m_watcher->disconnect(this);
    if (m_watcher->isRunning()) {
        // The flag is set before the break: a worker between two statements stops at its next
        // check, and one inside a call is interrupted.
        m_cancelled->store(true);
        m_query.breakExec();
        // The worker uses m_query by reference, so it must have ended before the caller goes on.
        m_watcher->waitForFinished();
    }
    m_watcher.reset();
}

bool UserObjectsLoader::isRunning() const
{
    return m_watcher && m_watcher->isRunning();
}

UserObjectsRows UserObjectsLoader::load(OracleQuery &query, bool withObjects, const std::atomic<bool> &cancelled)
{
    OracleSession &session = *query.session();
    UserObjectsRows result;
    result.withObjects = withObjects;
    try {
        session.disconnect();
        if (cancelled)
            return result;
        session.connect();
        if (cancelled) {
            session.disconnect();
            return result;
        }
        // The second session logs on as the main one does, so it has the same roles enabled.
        result.sessionRoles = firstColumn(session, QStringLiteral("select role from sys.session_roles"));
        if (withObjects && !cancelled) {
            query.open();
            for (DriverRow &row : rowsOf(query, {QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"),
                                                 QStringLiteral("COMMENTS")})) {
                result.objects.append(DriverRow{AnsiLowerCaseForObjName(row.value(0).toString()),
                                                row.value(1).toString().toLower(), row.value(2), QVariant()});
            }
            query.close();
            if (!cancelled) {
                query.setSql(QStringLiteral("select * from user_synonyms"));
                query.open();
                result.synonyms = rowsOf(query, {QStringLiteral("SYNONYM_NAME"), QStringLiteral("TABLE_OWNER"),
                                                 QStringLiteral("TABLE_NAME"), QStringLiteral("DB_LINK")});
            }
        }
    } catch (const OracleError &error) {
        result.failure = failureText(QStringLiteral("OracleError"), error.message());
    } catch (const Error &error) {
        result.failure = failureText(QStringLiteral("Error"), error.message());
    } catch (const std::exception &error) {
        result.failure = failureText(QStringLiteral("std::exception"), QString::fromLocal8Bit(error.what()));
    }
    // Reached after a caught failure too, so the second session does not stay logged on; the early
    // returns above leave it logged off themselves.
    query.close();
    session.disconnect();
    return result;
}
