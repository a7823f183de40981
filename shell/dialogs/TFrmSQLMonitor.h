#pragma once

#include <QWidget>

class QCheckBox;
class SqlMonitor;
class SyntaxEditor;

// The SQL monitor window: shows every statement the data-access layer sends while it is active,
// with passwords masked. Closing it stops the monitor; the window and its text stay for the next opening.
class TFrmSQLMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmSQLMonitor(SqlMonitor &monitor, QWidget *parent = nullptr);

    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The statement as the layer reports it, its parameter lines included when shown.
    void AddStatement(const QString &statement);
    void applyHighlighting();
    void TBClearClick();
    void TBSaveClick();

    SqlMonitor &m_monitor;
    QCheckBox *CBSQLMonitorActive;
    QCheckBox *CBSQLMpnitorShowParameters;
    QCheckBox *CBSQLMonitorSQLHighlight;
    QCheckBox *CBSQLMonitorAutoScroll;
    SyntaxEditor *SMSQLWin;
};

extern TFrmSQLMonitor *FrmSQLMonitor;

// Tools > "SQL Monitor": creates the window on first use, shows it and brings it to the front.
void ShowSQLMonitor();
