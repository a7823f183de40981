#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

class EmulatorSession;

// What a routine handler works with: the call's arguments (out values are written back into them)
// and the session that called it.
class RoutineContext
{
public:
    RoutineContext(EmulatorSession &session, QList<QVariant> &arguments)
        : m_session(session)
        , m_arguments(arguments)
    {
    }

    EmulatorSession &session() const { return m_session; }
    QList<QVariant> &arguments() const { return m_arguments; }
    QVariant argument(int index) const { return m_arguments.value(index); }
    void setArgument(int index, const QVariant &value) const;

    // SQL run as the calling session, with binds by name.
    qint64 execute(const QString &sql, const QVariantMap &binds = {}) const;
    QVariant selectValue(const QString &sql, const QVariantMap &binds = {}) const;
    // DBMS_OUTPUT.PUT_LINE
    void putLine(const QString &text) const;

private:
    EmulatorSession &m_session;
    QList<QVariant> &m_arguments;
};
