#pragma once

#include <QObject>
#include <QString>
#include <vector>

class OracleSession;

// The stored profiler runs, newest first, shared by every test window's Profiler page through the
// test windows' data module: a refresh by one page reaches all of them. Lives on the GUI thread.
class ProfilerRunList : public QObject
{
    Q_OBJECT

public:
    struct Run
    {
        qint64 id = 0;
        QString comment;
    };

    // Reads the stored runs from `session`, newest first; on any thread.
    static std::vector<Run> read(OracleSession &session);

    const std::vector<Run> &runs() const { return m_runs; }
    bool isOpened() const { return m_opened; }
    // Takes the runs read: every page hears of it.
    void setRuns(std::vector<Run> runs);

Q_SIGNALS:
    void refreshed();

private:
    std::vector<Run> m_runs;
    bool m_opened = false;
};

// Deleting and renaming commit in a transaction of their own on `session`: its other pending work
// stays pending. Renaming to the same text is the caller's to skip.
void DeleteProfilerRun(OracleSession &session, qint64 runId);
void RenameProfilerRun(OracleSession &session, qint64 runId, const QString &comment);
