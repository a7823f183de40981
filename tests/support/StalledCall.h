#pragma once

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

// A call that takes long, and the Break that ends it, for the commands that run on a worker with a
// Break dialog.
namespace StalledCall {

// The next statement matching `pattern` answers only after the network's timeout; a break ends it.
inline void stallNext(EmulatorDatabase &database, const QString &pattern)
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    response.delayMs = 600000;
    response.times = 1;
    database.responses().add(response);
}

// Presses Break in the next Break dialog as it shows; `held` then says whether `session` was held
// meanwhile for the run of `holder`.
inline void breakWhenShown(const OracleSession &session, const QString &holder, bool &held)
{
    GuiTest::whenShown<QProgressDialog>([&session, holder, &held](QProgressDialog *progress) {
        held = SessionRuns::instance().holder(&session) == holder;
        progress->findChild<QPushButton *>()->click();
    });
}

// Measures, while it lives, the longest pause of the event loop: the time between two turns of a
// timer that asks to run every 10 ms.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_sinceTick.start();
        m_ticks.setInterval(10);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { m_longestMs = std::max(m_longestMs, m_sinceTick.restart()); });
        m_ticks.start();
    }

    qint64 longestPauseMs() const { return std::max(m_longestMs, m_sinceTick.elapsed()); }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longestMs = 0;
};

} // namespace StalledCall
