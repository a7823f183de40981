#include "platform/oracle/emulator/database/ScriptedResponses.h"

void ScriptedResponses::add(const ScriptedResponse &response)
{
    const QMutexLocker lock(&m_mutex);
    m_responses.append(response);
}

void ScriptedResponses::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_responses.clear();
}

bool ScriptedResponses::matches(const QString &sql) const
{
    const QMutexLocker lock(&m_mutex);
    for (const ScriptedResponse &response : m_responses) {
        if (response.times != 0 && response.pattern.match(sql).hasMatch())
            return true;
    }
    return false;
}

std::optional<ScriptedResponse> ScriptedResponses::take(const QString &sql)
{
    const QMutexLocker lock(&m_mutex);
    for (ScriptedResponse &response : m_responses) {
        if (response.times == 0 || !response.pattern.match(sql).hasMatch())
            continue;
        if (response.times > 0)
            --response.times;
        return response;
    }
    return std::nullopt;
}
