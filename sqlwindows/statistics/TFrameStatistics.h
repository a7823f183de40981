#pragma once

#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/statistics/SessionStatistics.h"

#include <QWidget>
#include <functional>

class DataGrid;
class OracleSession;
class QCheckBox;
class QLabel;
class QToolButton;

// The Statistics page of a window: the chosen session statistics (v$sesstat) read on the main
// session before and after each run of the host, showing what the run cost and the running total.
// The GUI thread reads them only while no run holds the main session: a run that starts while
// another holds it is not counted (the page says why), and the reading after a run waits until
// the main session is free.
class TFrameStatistics : public QWidget
{
    Q_OBJECT

public:
    // `currentSid` gives the watched session's SID (0 when unknown), reading it first when needed.
    explicit TFrameStatistics(std::function<int()> currentSid, QWidget *parent = nullptr);

    // Takes the "before" values; nothing when not enabled or nothing is chosen. `hostSession` is the
    // session of the host's run, which may be the main one: that run does not keep the page from it.
    void InitStatistics(const OracleSession *hostSession);
    // Takes the "after" values and the differences, once no other run holds the main session.
    void GetStatistics(const OracleSession *hostSession);
    void LoadPreferences();

    QCheckBox &enabledBox() const { return *CBStatisticsEnabled; }
    SessionStatistics &statistics() { return m_statistics; }
    DataGrid &grid() const { return *DBGridStatistics; }
    QString notice() const;

private:
    // Whether a run other than the host's holds the main session.
    static bool mainSessionBusy(const OracleSession *hostSession);
    // The values of the chosen statistics now; false when they cannot be read (said once, the
    // page is switched off).
    bool read(QHash<int, double> &values);

    QCheckBox *CBStatisticsEnabled;
    QToolButton *btnStatisticsMenu;
    QLabel *m_notice;
    DataGrid *DBGridStatistics;
    SessionStatistics m_statistics;
    OracleQuery QStatistics;
    std::function<int()> m_currentSid;
    QList<StatisticParam> m_chosen;
    // Counts the runs started, so that an "after" reading still waiting when the next run starts
    // is dropped instead of counting that run too.
    int m_run = 0;
};
