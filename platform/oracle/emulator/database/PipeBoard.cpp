#include "platform/oracle/emulator/database/PipeBoard.h"

void PipeBoard::send(const QString &pipe, const Message &message)
{
    const QMutexLocker lock(&m_mutex);
    m_pipes[pipe].push_back(message);
}

std::optional<PipeBoard::Message> PipeBoard::receive(const QString &pipe)
{
    const QMutexLocker lock(&m_mutex);
    const auto messages = m_pipes.find(pipe);
    if (messages == m_pipes.end() || messages->empty())
        return std::nullopt;
    Message message = std::move(messages->front());
    messages->pop_front();
    if (messages->empty())
        m_pipes.erase(messages);
    return message;
}

void PipeBoard::purge(const QString &pipe)
{
    const QMutexLocker lock(&m_mutex);
    m_pipes.remove(pipe);
}
