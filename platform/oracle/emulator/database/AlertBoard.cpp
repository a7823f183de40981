#include "platform/oracle/emulator/database/AlertBoard.h"

void AlertBoard::registerFor(int sid, const QString &name)
{
    const QMutexLocker lock(&m_mutex);
    QMap<QString, std::optional<QString>> &names = m_registered[sid];
    if (!names.contains(name))
        names.insert(name, std::nullopt);
}

void AlertBoard::remove(int sid, const QString &name)
{
    const QMutexLocker lock(&m_mutex);
    const auto names = m_registered.find(sid);
    if (names == m_registered.end())
        return;
    names->remove(name);
    if (names->isEmpty())
        m_registered.erase(names);
}

void AlertBoard::removeAll(int sid)
{
    const QMutexLocker lock(&m_mutex);
    m_registered.remove(sid);
}

bool AlertBoard::hasRegistrations(int sid) const
{
    const QMutexLocker lock(&m_mutex);
    return m_registered.contains(sid);
}

void AlertBoard::signal(int sid, const QString &name, const QString &message)
{
    const QMutexLocker lock(&m_mutex);
    m_pending[sid].append({name, message});
}

bool AlertBoard::deliver(int sid)
{
    const QMutexLocker lock(&m_mutex);
    const QList<Alert> signals = m_pending.take(sid);
    bool delivered = false;
    for (const Alert &alert : signals) {
        for (auto names = m_registered.begin(); names != m_registered.end(); ++names) {
            const auto registered = names->find(alert.name);
            if (registered == names->end())
                continue;
            *registered = alert.message;
            delivered = true;
        }
    }
    return delivered;
}

void AlertBoard::discard(int sid)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.remove(sid);
}

bool AlertBoard::hasSignals(int sid) const
{
    const QMutexLocker lock(&m_mutex);
    return m_pending.contains(sid);
}

std::optional<AlertBoard::Alert> AlertBoard::take(int sid, const QString &name)
{
    const QMutexLocker lock(&m_mutex);
    const auto names = m_registered.find(sid);
    if (names == m_registered.end())
        return std::nullopt;
    for (auto registered = names->begin(); registered != names->end(); ++registered) {
        if ((name.isEmpty() || registered.key() == name) && registered.value())
            return Alert{registered.key(), *std::exchange(registered.value(), std::nullopt)};
    }
    return std::nullopt;
}
