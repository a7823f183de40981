#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

class OracleSession;

// One object of a recompile run, with its row's state and picture when the run began.
struct RecompileItem
{
    QString type;
    QString owner;
    QString name;
    int state = 0;
    int image = -1;
};

// Recompiles objects one after the other on a session, on the thread that calls run(). A compile
// that fails, or leaves the unit with errors, never ends the run; a stop is seen before each object.
class InvalidObjectsRecompiler
{
public:
    struct Events
    {
        std::function<void(int index)> compiling;
        std::function<void(int index, bool compiled)> done;
    };

    InvalidObjectsRecompiler(OracleSession &session, QList<RecompileItem> items, bool withDebug);

    // Runs the items until the end or a stop; returns the message to show afterwards: an
    // insufficient-privileges error of a run of one object, else empty.
    QString run(const std::atomic_bool &stop, const Events &events);

private:
    OracleSession &m_session;
    const QList<RecompileItem> m_items;
    const bool m_withDebug;
};
