#pragma once

#include "platform/data/MemTable.h"

#include <QSet>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class SafeHtmlView;
class QTimer;
class QToolButton;
class SyntaxEditor;

// The Monitor page of the SQL window: the real-time SQL monitor report of the window's session and
// its long operations, read on the main session by the session's SID, on request or by a timer.
class TFrameMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameMonitor(QWidget *parent = nullptr);

    // The watched session; 0 while it is not known.
    void setSID(int sid) { SID = sid; }
    int sid() const { return SID; }
    // Shows the report page with the text view.
    void InitFrame();
    // Refreshes the page on show; raises SessionBusyError while a run holds the main session.
    void RefreshInfo();
    void LoadPreferences();

    QTabWidget &pages() const { return *PCMonitor; }
    SyntaxEditor &reportText() const { return *SynMemoMonitorText; }
    SafeHtmlView &reportHtml() const { return *HtmlViewer1; }
    MemTable &longOps() { return MT_LongOps; }
    QCheckBox &autoRefresh() const { return *CBSessionsRefresh; }
    QTimer &refreshTimer() const { return *TimerMonitorRefresh; }
    QRadioButton &htmlChoice() const { return *RBHtml; }

private:
    void refreshReport();
    void refreshLongOps();
    void showReportKind();
    void timerTick();
    void showFailure(const QString &text);

    QToolButton *sbRefresh;
    QCheckBox *CBSessionsRefresh;
    QSpinBox *SESessionsSec;
    QWidget *PanelReport_SQL_Monitor_Type;
    QRadioButton *RBHtml;
    QRadioButton *RBText;
    QTabWidget *PCMonitor;
    SyntaxEditor *SynMemoMonitorText;
    SafeHtmlView *HtmlViewer1;
    DataGrid *DBGridLongOps;
    MemTable MT_LongOps;
    QTimer *TimerMonitorRefresh;
    int SID = 0;
    QSet<QString> m_shownFailures;
};
