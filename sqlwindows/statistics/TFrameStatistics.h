#pragma once

#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/statistics/SessionStatistics.h"

#include <QWidget>
#include <functional>

class DataGrid;
class QCheckBox;
class QLabel;
class QToolButton;

// The Statistics page of a window: the chosen session statistics (v$sesstat) read on the main
// session before and after each run of the host, showing what the run cost and the running total.
class TFrameStatistics : public QWidget
{
    Q_OBJECT

public:
    // `currentSid` gives the watched session's SID (0 when unknown), reading it first when needed.
    explicit TFrameStatistics(std::function<int()> currentSid, QWidget *parent = nullptr);

    // Takes the "before" values; nothing when not enabled or nothing is chosen.
    void InitStatistics();
    // Takes the "after" values and the differences.
    void GetStatistics();
    void LoadPreferences();

    QCheckBox &enabledBox() const { return *CBStatisticsEnabled; }
    SessionStatistics &statistics() { return m_statistics; }
    DataGrid &grid() const { return *DBGridStatistics; }
    QString notice() const;

private:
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
};
