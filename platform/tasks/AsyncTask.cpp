#include "platform/tasks/AsyncTask.h"

#include "platform/tasks/WorkerThreads.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

QString className(const std::exception &error)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(error).name());
}

AsyncTask::Outcome outcomeOf(const std::exception_ptr &thrown)
{
    if (!thrown)
        return {};
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception &error) {
        return {className(error), QString::fromUtf8(error.what())};
    } catch (...) {
        return {QStringLiteral("Exception"), QStringLiteral("Unknown error")};
    }
}

} // namespace

AsyncTask::AsyncTask(QObject *parent)
    : QObject(parent)
{
}

AsyncTask::~AsyncTask()
{
    waitForBody();
}

void AsyncTask::start(Body body, Completion completion)
{
    Q_ASSERT(!m_bodyDone);
    m_running = true;
    m_bodyDone = std::make_shared<std::latch>(1);
    startOnWorker([this, body = std::move(body), completion = std::move(completion), done = m_bodyDone] {
        std::exception_ptr thrown;
        try {
            body(*this);
        } catch (...) {
            thrown = std::current_exception();
        }
        // Queued behind the body's steps: a queued call to one receiver keeps its order.
        QMetaObject::invokeMethod(
            this,
            [this, completion, outcome = outcomeOf(thrown)] {
                m_running = false;
                if (completion)
                    completion(outcome);
            },
            Qt::QueuedConnection);
        done->count_down();
    });
}

void AsyncTask::invoke(Step step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void AsyncTask::waitForBody()
{
    if (m_bodyDone)
        m_bodyDone->wait();
}
