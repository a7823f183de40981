#pragma once

#include <QObject>
#include <QString>
#include <vector>

class OracleSession;

// The stored profiler runs, newest first, shared by every test window's Profiler page through the
// test windows' data module: a refresh by one page reaches all of them.
class ProfilerRunList : public QObject
{
    Q_OBJECT

public:
    struct Run
    {
        qint64 id = 0;
        QString comment;
    };

    const std::vector<Run> &runs() const { return m_runs; }
    bool isOpened() const { return m_opened; }
    // Reads the runs again; a failure raises and leaves the list as it was.
    void refresh(OracleSession &session);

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
