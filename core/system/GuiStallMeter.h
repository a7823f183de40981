#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest the event loop went without serving a 5 ms timer while the meter ran.
class GuiStallMeter
{
public:
    GuiStallMeter()
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { note(m_sinceTick.restart()); });
    }

    void start()
    {
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop()
    {
        m_ticker.stop();
        note(m_sinceTick.elapsed());
    }
    qint64 maxStallMs() const { return m_maxStallMs; }

private:
    void note(qint64 sinceTickMs) { m_maxStallMs = std::max(m_maxStallMs, sinceTickMs - m_ticker.interval()); }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_maxStallMs = 0;
};
