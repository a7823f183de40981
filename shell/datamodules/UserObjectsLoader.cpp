#include "shell/datamodules/UserObjectsLoader.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "shell/datamodules/SelectedRows.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

QString failureText(const QString &className, const QString &message)
{
    return QStringLiteral("Caught async exception %1: %2").arg(className, message);
}

SelectedRows selectAll(OracleSession &session, const QString &sql)
{
    SqlCommand command;
    command.setSql(sql);
    return SelectAllRows(session, command);
}

QVariant valueOf(const DriverRow &row, int column)
{
    return column < 0 ? QVariant() : row.value(column);
}

} // namespace

UserObjectsLoader::UserObjectsLoader(OracleSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

UserObjectsLoader::~UserObjectsLoader()
{
    cancel();
}

void UserObjectsLoader::start(const QString &objectsSql)
{
    cancel();
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_watcher = std::make_unique<QFutureWatcher<UserObjectsRows>>();
    QFutureWatcher<UserObjectsRows> *watcher = m_watcher.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { Q_EMIT finished(watcher->result()); });
    watcher->setFuture(QtConcurrent::run([&session = m_session, objectsSql, cancelled = m_cancelled] {
        return load(session, objectsSql, *cancelled);
    }));
}

void UserObjectsLoader::cancel()
{
    if (!m_watcher)
        return;
    m_watcher->disconnect(this);
    if (m_watcher->isRunning()) {
        m_cancelled->store(true);
        m_session.breakExec();
        m_watcher->waitForFinished();
    }
    m_watcher.reset();
}

bool UserObjectsLoader::isRunning() const
{
    return m_watcher && m_watcher->isRunning();
}

UserObjectsRows UserObjectsLoader::load(OracleSession &session, const QString &objectsSql,
                                        const std::atomic<bool> &cancelled)
{
    UserObjectsRows result;
    try {
        session.disconnect();
        if (cancelled)
            return result;
        session.connect();
        if (cancelled) {
            session.disconnect();
            return result;
        }
        const SelectedRows objects = selectAll(session, objectsSql);
        for (const DriverRow &row : objects.rows) {
            result.objects.append(DriverRow{AnsiLowerCaseForObjName(row.value(0).toString()),
                                            row.value(1).toString().toLower(), row.value(2), QVariant()});
        }
        if (!cancelled) {
            const SelectedRows synonyms = selectAll(session, QStringLiteral("select * from user_synonyms"));
            const QList<int> columns = {synonyms.columnIndex(QStringLiteral("SYNONYM_NAME")),
                                        synonyms.columnIndex(QStringLiteral("TABLE_OWNER")),
                                        synonyms.columnIndex(QStringLiteral("TABLE_NAME")),
                                        synonyms.columnIndex(QStringLiteral("DB_LINK"))};
            for (const DriverRow &row : synonyms.rows) {
                DriverRow values;
                for (int column : columns)
                    values.append(valueOf(row, column));
                result.synonyms.append(values);
            }
        }
    } catch (const OracleError &error) {
        result.failure = failureText(QStringLiteral("OracleError"), error.message());
    } catch (const Error &error) {
        result.failure = failureText(QStringLiteral("Error"), error.message());
    } catch (const std::exception &error) {
        result.failure = failureText(QStringLiteral("std::exception"), QString::fromLocal8Bit(error.what()));
    }
    session.disconnect();
    return result;
}
