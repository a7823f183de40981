#pragma once

#include "tools/logfinder/LogFileSearch.h"

#include <QEvent>
#include <QThread>
#include <atomic>

// Posted to the dialog when a search ends, however it ends.
inline constexpr QEvent::Type LogSearchEndedEvent = QEvent::Type(38209);

// Searches a log file off the GUI thread. The dialog sets the fields before start() and reads the
// results only after the thread has ended; the thread never calls into the dialog.
class TLogFileFinderThread : public QThread
{
public:
    explicit TLogFileFinderThread(QObject *formLink) : FormLink(formLink) {}

    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }

    QString FileName;
    QString TextForFind;
    bool bCaseSensitive = false;
    qint64 BytesRowsLimit = 0;
    qint32 LogRowsLimit = 0;
    qint32 ResultRowsLimit = 0;
    bool SearchFromEnd = false;
    QObject *FormLink; // outlives the thread: the dialog waits for it before it goes

    QString ResultStr;
    qint64 ResultRows = 0;
    qint64 MatchCount = 0;
    qint64 CutRows = 0;
    QString ErrStr;

protected:
    void run() override;

private:
    std::atomic_bool m_stop = false;
};
