#pragma once

#include "shell/connections/WaitCursor.h"
#include "tools/awr/AwrReport.h"

#include <QDialog>
#include <QFutureWatcher>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "AWR report": writes the workload repository report between two snapshots of the main session's
// database into the temporary folder and opens it. The report is read on a worker with a query of its
// own, so the program keeps painting; a dialog closed meanwhile drops the result.
class TFrmAWRReport : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAWRReport(QWidget *parent = nullptr);
    ~TFrmAWRReport() override;

    AwrReportRequest request() const;
    void SBRunReportClick();
    void SBShowFileClick();
    // Picks the field's snapshot from the list.
    void pickSnapshot(QLineEdit &field);
    bool isRunning() const { return m_report.isRunning(); }
    const QString &lastReportFile() const { return FLastReportFile; }

    QLineEdit *EDBID;
    QLineEdit *EInstNum;
    QLineEdit *EBeginSnap;
    QLineEdit *EEndSnap;
    QRadioButton *RBHTML;
    QRadioButton *RBTXT;
    QCheckBox *CBOpenReport;
    QPushButton *SBRunReport;
    QPushButton *SBClose;
    QPushButton *SBShowFile;
    QLabel *LabelPleaseWait;

Q_SIGNALS:
    // A run ended: written, or said why not.
    void reportFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readDatabaseIds();
    void reportRead(const AwrReportResult &result);

    QFutureWatcher<AwrReportResult> m_report;
    std::optional<WaitCursor> m_busy; // while a report is read; a dialog closed meanwhile takes it along
    AwrReportRequest m_running;
    QString FLastReportFile;
    bool m_idsRead = false;
};

// The modal "AWR report" dialog; without a connection the message "You haven't connected to database".
void ShowAWRReportForm();
