#pragma once

#include "shell/commandline/CommandLine.h"

#include <QMainWindow>
#include <QStringList>

class QMdiArea;
class QTimer;

// The main MDI window.
class TFrmMain : public QMainWindow, public CommandLineHost
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // Restores the layout, then applies the early command-line stage.
    void LoadUISetup();

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Search texts shared by the Find Database Objects windows, newest first.
    QStringList &findStringList() { return FFindStringList; }

    // CommandLineHost
    void setSessionMode(int mode) override;
    void setOracleHome(const QString &oracleHome) override;
    void connectWithString(const QString &connectString) override;
    void openFile(const QString &fileName) override;
    void showInvalidObjects() override;
    void showSessions() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void TimerStartupTimer();

    bool FCloseProg = false;
    bool m_shownOnce = false;
    QMdiArea *m_mdiArea;
    QTimer *TimerStartup;
    QStringList FFindStringList;
};

extern TFrmMain *FrmMain;
