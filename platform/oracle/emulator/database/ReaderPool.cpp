#include "platform/oracle/emulator/database/ReaderPool.h"

#include "platform/oracle/emulator/database/ReaderConnection.h"

namespace {

// Enough for the windows a user closes and opens in turn; each kept one holds a parsed dictionary.
constexpr std::size_t kMostSpare = 2;

} // namespace

ReaderPool::ReaderPool() = default;

ReaderPool::~ReaderPool() = default;

std::unique_ptr<ReaderConnection> ReaderPool::take(const EmulatorSession &session)
{
    std::unique_ptr<ReaderConnection> reader;
    {
        QMutexLocker lock(&m_mutex);
        if (m_spare.empty())
            return nullptr;
        reader = std::move(m_spare.back());
        m_spare.pop_back();
    }
    reader->answerFor(&session);
    return reader;
}

void ReaderPool::give(std::unique_ptr<ReaderConnection> reader)
{
    if (!reader)
        return;
    reader->answerFor(nullptr);
    QMutexLocker lock(&m_mutex);
    if (m_spare.size() < kMostSpare)
        m_spare.push_back(std::move(reader));
}

void ReaderPool::clear()
{
    std::vector<std::unique_ptr<ReaderConnection>> closing;
    QMutexLocker lock(&m_mutex);
    closing.swap(m_spare);
}
