#include "shell/connections/ProgramConnections.h"

#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "shell/app/AppGlobals.h"
#include "shell/commandline/CommandLine.h"
#include "shell/connections/ConnectModes.h"
#include "shell/connections/ConnectionMenu.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/PasswordDialogs.h"
#include "shell/connections/TFrmConnList.h"
#include "shell/connections/TFrmConnPassword.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

OracleSession &ProgramConnectionHost::mainSession()
{
    return DM->OraSessionMain;
}

QList<OracleSession *> ProgramConnectionHost::serviceSessions()
{
    return {&DM->OraSessionMainDop, &DM->OraSessionDual};
}

QList<OracleSession *> ProgramConnectionHost::windowSessions()
{
    return FrmMain ? FrmMain->windowSessions() : QList<OracleSession *>();
}

bool ProgramConnectionHost::anyWindowExecuting() const
{
    return FrmMain && FrmMain->anyWindowExecuting();
}

bool ProgramConnectionHost::settleOpenTransactions()
{
    return !FrmMain || FrmMain->settleOpenTransactions();
}

void ProgramConnectionHost::beforeConnect()
{
    UseDBAViews.Reset();
    DM->User.clear();
}

void ProgramConnectionHost::connectionChanged()
{
    ObjectBrowserPanel::get().RefreshUserList();
}

QString ProgramConnectionHost::sessionEdition() const
{
    return DM->SessionEdition;
}

void ProgramConnectionHost::showCaptions(const QString &windowCaption, const QString &)
{
    // On this desktop the task bar shows the main window's own caption.
    if (FrmMain)
        FrmMain->showConnection(windowCaption);
}

OracleSession *ProgramMainSessions::OraSessionMain()
{
    return DM ? &DM->OraSessionMain : nullptr;
}

OracleSession *ProgramMainSessions::OraSessionMainDop()
{
    return DM ? &DM->OraSessionMainDop : nullptr;
}

OracleSession *ProgramMainSessions::OraSessionDual()
{
    return DM ? &DM->OraSessionDual : nullptr;
}

void ProgramMainSessions::DetachMainConnectionLostHandler()
{
    if (DM)
        DM->OraSessionMain.setConnectionLostHandler({});
}

ProgramConnections::ProgramConnections(ConnectionHost &host)
    : m_table(std::make_unique<ConnectionsTable>())
    , m_controller(std::make_unique<ConnectionController>(host, *m_table))
{
    try {
        m_table->load();
    } catch (const std::exception &error) {
        // The rows read so far (the demo connection at least) stay usable.
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    m_controller->setPasswordPrompt([](const ConnectionRecord &record) -> std::optional<QString> {
        QString password;
        if (ShowFrmConnPasswordDialog(record.userName, password, record.databaseString(), true,
                                      ConnectModes::indexOfText(record.mode)) != mrOk)
            return std::nullopt;
        return password;
    });
    m_controller->setExpiredPasswordDialog(ShowFrmChangeExpiredPassword);
}

ProgramConnections::~ProgramConnections() = default;

void ProgramConnections::registerGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmConnections, [this] {
        auto form = std::make_unique<TFrmConnections>(*m_controller);
        FrmConnections = form.get();
        return form;
    });
    globals.setFactory(GlobalForm::FrmConnList, [this] {
        auto list = std::make_unique<TFrmConnList>(*m_controller);
        FrmConnList = list.get();
        return list;
    });
}

void ProgramConnections::ShowOldConnDialog()
{
    TFrmConnPassword dialog;
    dialog.SetPasswordOnly(false);
    dialog.EUsername->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return;
    LogonRequest request;
    request.id = ConnectionController::TypedLogonId;
    request.userName = dialog.EUsername->text();
    request.password = dialog.EPassword->text();
    request.server = dialog.CBDatabase->currentText();
    request.modeText = ConnectModes::textAt(dialog.CBConnectMode->currentIndex());
    m_controller->ReconnectDatabase(request);
}

void ProgramConnectionServices::SetMainCaption()
{
    m_connections.controller().SetMainCaption();
}

QString ProgramConnectionServices::GetTitleConnStr()
{
    return m_connections.controller().GetTitleConnStr();
}

void ProgramConnectionServices::ShowConnectionManager()
{
    if (FrmConnections)
        FrmConnections->ShowLogOn();
}

void ProgramConnectionServices::ShowOldConnDialog()
{
    m_connections.ShowOldConnDialog();
}

void ProgramConnectionServices::ConnectWithString(const QString &connectString)
{
    if (FrmConnections)
        FrmConnections->ConnectWithString(connectString);
}

void ProgramConnectionServices::LogOff()
{
    m_connections.controller().LogOff();
}

void ProgramConnectionServices::ChangePassword()
{
    ConnectionController &controller = m_connections.controller();
    if (!controller.isConnected())
        return;
    if (TFrmChangePassword(controller.host().mainSession(), FrmMain).exec() == QDialog::Accepted)
        controller.mainPasswordChanged();
}

QMenu *ProgramConnectionServices::createConnectionMenu(QWidget *parent)
{
    return new ConnectionMenu(m_connections.controller(), parent);
}
