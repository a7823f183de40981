#pragma once

#include "platform/data/MemTable.h"

#include <QSet>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QLabel;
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
    // Refreshes the active page. While a run holds the main session the page says so and refreshes
    // once the run has ended.
    void RefreshInfo();
    // The page is shown: behind a run on the main session it says so and fills once the run has ended.
    void PageShown();
    void LoadPreferences();

    QTabWidget &pages() const { return *PCMonitor; }
    QString busyNote() const;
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
    void refreshWhenFree();

    QToolButton *sbRefresh;
    QCheckBox *CBSessionsRefresh;
    QSpinBox *SESessionsSec;
    QLabel *m_busyNote;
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
    bool m_refreshWaits = false;
    QSet<QString> m_shownFailures;
};
