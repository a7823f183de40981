#include "objects/find/TFindExecThread.h"

#include "objects/find/ObjectSearch.h"

#include <QCoreApplication>

namespace {

std::atomic<int> lastRun = 0;

} // namespace

QEvent::Type FindRowsBatchEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TFindExecThread::TFindExecThread(ObjectSearch &search, FindOptions options, QObject &window,
                                 const OracleSession *session, const QString &holder)
    : runId(++lastRun)
    , m_search(search)
    , m_options(std::move(options))
    , m_window(window)
    , m_sessionRun(std::in_place, session, holder)
{
}

void TFindExecThread::breakRun()
{
    m_stop = true;
    m_search.breakExec();
}

void TFindExecThread::run()
{
    try {
        m_search.run(m_options, m_rows, [this] { publish(); }, m_stop);
    } catch (const std::exception &error) {
        if (!m_stop)
            s = QString::fromUtf8(error.what());
    } catch (...) {
        if (!m_stop)
            s = QStringLiteral("Unexpected error");
    }
    publish();
    m_sessionRun.reset();
    QCoreApplication::postEvent(&m_window, new FindRunEndEvent(runId));
}

void TFindExecThread::publish()
{
    FoundRows::Batch batch = m_rows.takeBatch();
    if (batch.isEmpty())
        return;
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        first = m_batches.empty();
        m_batches.push_back(std::move(batch));
    }
    if (first)
        QCoreApplication::postEvent(&m_window, new QEvent(FindRowsBatchEvent()));
}

std::vector<FoundRows::Batch> TFindExecThread::takeBatches()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_batches, {});
}
