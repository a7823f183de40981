#include "objects/links/BackgroundRows.h"

#include "core/errors/Error.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/tasks/WorkerThreads.h"

#include <QFutureWatcher>

namespace {

BackgroundRows::Result readAll(OracleSession *session, const QStringList &statements)
{
    BackgroundRows::Result result;
    try {
        for (const QString &statement : statements) {
            DictionaryRows rows = ReadRows(*session, statement);
            result.rows.columns = rows.columns;
            result.rows.rows.append(rows.rows);
        }
    } catch (const OracleError &error) {
        result.exceptionClass = QStringLiteral("OracleError");
        result.message = error.message();
    } catch (const Error &error) {
        result.exceptionClass = QStringLiteral("Error");
        result.message = error.message();
    } catch (const std::exception &error) {
        result.exceptionClass = QStringLiteral("std::exception");
        result.message = QString::fromLocal8Bit(error.what());
    }
    return result;
}

} // namespace

BackgroundRows::BackgroundRows(QObject *parent)
    : QObject(parent)
{
}

BackgroundRows::~BackgroundRows()
{
    waitForFinished();
}

bool BackgroundRows::isRunning() const
{
    return std::any_of(m_futures.cbegin(), m_futures.cend(), [](const QFuture<Result> &f) { return f.isRunning(); });
}

void BackgroundRows::waitForFinished()
{
    for (QFuture<Result> &future : m_futures)
        future.waitForFinished();
}

void BackgroundRows::start(OracleSession &session, const QStringList &statements, Done done)
{
    const quint64 generation = ++m_generation;
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done = std::move(done)] {
        watcher->deleteLater();
        if (generation == m_generation)
            done(watcher->result());
    });
    m_futures.removeIf([](const QFuture<Result> &future) { return future.isFinished(); });
    m_futures.append(runOnWorker([&session, statements] { return readAll(&session, statements); }));
    watcher->setFuture(m_futures.last());
}
