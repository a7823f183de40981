#include "shell/connections/ProgramConnections.h"

#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/app/AppGlobals.h"
#include "shell/commandline/CommandLine.h"
#include "shell/connections/ConnectModes.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/PasswordDialogs.h"
#include "shell/connections/TFrmConnList.h"
#include "shell/connections/TFrmConnPassword.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/mainwindow/TFrmMain.h"

ProgramConnectionHost::ProgramConnectionHost()
    : m_main(std::make_unique<OracleSession>())
    , m_mainDop(std::make_unique<OracleSession>())
    , m_dual(std::make_unique<OracleSession>())
{
    m_main->setObjectName(QStringLiteral("OraSessionMain"));
}

ProgramConnectionHost::~ProgramConnectionHost() = default;

QList<OracleSession *> ProgramConnectionHost::serviceSessions()
{
    return {m_mainDop.get(), m_dual.get()};
}

void ProgramConnectionHost::showCaptions(const QString &windowCaption, const QString &)
{
    // On this desktop the task bar shows the main window's own caption.
    if (FrmMain)
        FrmMain->setWindowTitle(windowCaption);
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

void ProgramConnections::showAtStart()
{
    if (!FrmConnections || CmdLineParams.NoLogon
        || !Preferences().boolean(QStringLiteral("CBShowTheConnectionWindowAtTheStartOfTheApplication")))
        return;
    FrmConnections->ShowLogOn();
}
