#include "shell/mainwindow/TFrmMain.h"

#include "core/settings/SettingsStore.h"
#include "shell/app/ProgramVersion.h"
#include "shell/app/TesmoraApplication.h"
#include "shell/windowlist/TFrmWindowList.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QShowEvent>
#include <QTimer>

TFrmMain *FrmMain = nullptr;

namespace {
constexpr int kStartupDelayMs = 300;
}

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
    , TimerStartup(new QTimer(this))
{
    FrmMain = this;
    InitProgramVersion();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(TesmoraApplication::applicationTitle);
    setCentralWidget(m_mdiArea);
    resize(1024, 720);

    TimerStartup->setSingleShot(true);
    TimerStartup->setInterval(kStartupDelayMs);
    connect(TimerStartup, &QTimer::timeout, this, &TFrmMain::TimerStartupTimer);
}

TFrmMain::~TFrmMain()
{
    FrmMain = nullptr;
}

void TFrmMain::LoadUISetup()
{
    if (FrmWindowList) {
        auto *dock = new QDockWidget(FrmWindowList->windowTitle(), this);
        dock->setObjectName(QStringLiteral("FrmWindowListDock"));
        dock->setWidget(FrmWindowList);
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        FrmWindowList->setMdiArea(m_mdiArea);
    }
    CmdLineParams.ExecuteParams(*this);
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    TimerStartup->start();
}

void TFrmMain::TimerStartupTimer()
{
    if (CmdLineParams.FullScreen)
        showFullScreen();
    CmdLineParams.ExecuteParams2(*this);
}

void TFrmMain::setSessionMode(int mode)
{
    static const QString buttons[] = {QStringLiteral("RBSingleSession"), QStringLiteral("RBDualSession"),
                                      QStringLiteral("RBMultiSession")};
    if (mode >= 1 && mode <= 3)
        Preferences().setBoolean(buttons[mode - 1], true);
}

void TFrmMain::setOracleHome(const QString &oracleHome)
{
    Preferences().setText(QStringLiteral("CBOracleHome"), oracleHome);
}

void TFrmMain::connectWithString(const QString &) {}
void TFrmMain::openFile(const QString &) {}
void TFrmMain::showInvalidObjects() {}
void TFrmMain::showSessions() {}
