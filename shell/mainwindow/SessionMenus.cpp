#include "shell/mainwindow/SessionMenus.h"

#include "core/messages/Messages.h"
#include "core/services/DbaToolServices.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/SessionCommandTexts.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace {

QString captionWithoutAmpersand(const QAction &action)
{
    return QString(action.text()).remove(u'&');
}

// Behind a run on the main session a list read from it would wait: the menu says why it is empty.
bool saysMainSessionBusy(QMenu &menu)
{
    const OracleSession *session = DM ? &DM->OraSessionMain : nullptr;
    if (!SessionRuns::instance().isRunning(session))
        return false;
    menu.addAction(SessionRuns::instance().busyText(session))->setEnabled(false);
    return true;
}

} // namespace

SessionMenus::SessionMenus(TFrmMain &main, QMenu &sessionMenu, QAction &alterSystem)
    : QObject(&main)
    , m_main(main)
{
    sessionMenu.addSeparator();
    QMenu *alterSession = sessionMenu.addMenu(QStringLiteral("Alter Session"));
    alterSession->setObjectName(QStringLiteral("miAlterSession"));
    addCommands(*alterSession, AlterSessionCommands());
    QMenu *set = alterSession->addMenu(QStringLiteral("Set"));
    QMenu *currentSchema = set->addMenu(QStringLiteral("Current Schema"));
    currentSchema->setObjectName(QStringLiteral("miCurrentSchema"));
    connect(set, &QMenu::aboutToShow, this, [this, currentSchema] { fillCurrentSchemas(*currentSchema); });

    m_sqlTrace = sessionMenu.addMenu(QStringLiteral("SQL Trace"));
    m_sqlTrace->setObjectName(QStringLiteral("miSQLTrace"));
    m_sqlTraceToggle = m_sqlTrace->addAction(QStringLiteral("Set SQL Trace - ON"), this, [this] { m_commands.ToggleSqlTrace(); });
    m_sqlTrace->addAction(QStringLiteral("Set TraceFile Identifier"), this, [this] { m_commands.SetTraceFileIdentifier(); });
    m_sqlTrace->addAction(QStringLiteral("Open Folder With Trace File"), this,
                          [this] { m_commands.OpenFolderWithTraceFile(); });
    m_sqlTrace->addAction(QStringLiteral("Show Folder With Trace File"), this,
                          [this] { m_commands.ShowFolderWithTraceFile(); });

    m_edition = sessionMenu.addMenu(QStringLiteral("Edition"));
    m_edition->setObjectName(QStringLiteral("miEdition"));
    QMenu *switchEdition = m_edition->addMenu(QStringLiteral("Switch edition"));
    connect(m_edition, &QMenu::aboutToShow, this, [this, switchEdition] { fillEditions(*switchEdition); });

    m_sessionInfo = sessionMenu.addAction(QStringLiteral("Session Info"), this, [this] { m_commands.ShowSessionInfo(); });
    m_sessionInfo->setObjectName(QStringLiteral("miSessionInfo"));
    m_sessionInfo->setEnabled(false);
    connect(&sessionMenu, &QMenu::aboutToShow, this, &SessionMenus::updateSessionMenu);

    auto *alterSystemMenu = new QMenu(&main);
    alterSystemMenu->setObjectName(QStringLiteral("miAlterSystem"));
    addCommands(*alterSystemMenu, AlterSystemCommands());
    alterSystem.setMenu(alterSystemMenu);
    alterSystem.setEnabled(true);
}

void SessionMenus::addCommands(QMenu &root, std::span<const FixedCommand> commands)
{
    for (const FixedCommand &command : commands) {
        const QString path = QString::fromLatin1(command.path);
        QMenu *menu = menuFor(root, path);
        if (!command.statement) {
            menu->addAction(path.section(u'/', -1), this, [this] { m_commands.StartRollingMigration(); });
            continue;
        }
        const QString statement = QString::fromLatin1(command.statement);
        menu->addAction(path.section(u'/', -1), this, [this, statement] { m_commands.ExecuteCmdFromMenu(statement); });
    }
}

QMenu *SessionMenus::menuFor(QMenu &root, const QString &path)
{
    QMenu *menu = &root;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QMenu *child = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == parts.at(i))
                child = action->menu();
        }
        menu = child ? child : menu->addMenu(parts.at(i));
    }
    return menu;
}

void SessionMenus::fillCurrentSchemas(QMenu &menu)
{
    menu.clear();
    menu.addAction(QStringLiteral("..."), this, [this] { m_commands.SetCurrentSchemaTyped(); });
    if (!DM_SPR || saysMainSessionBusy(menu))
        return;
    try {
        DM_SPR->OpenUsers();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
    for (const QString &user : std::as_const(DM_SPR->UsersList)) {
        QAction *entry = menu.addAction(user);
        connect(entry, &QAction::triggered, this,
                [this, entry] { m_commands.SetCurrentSchema(captionWithoutAmpersand(*entry)); });
    }
}

void SessionMenus::fillEditions(QMenu &menu)
{
    menu.clear();
    if (saysMainSessionBusy(menu))
        return;
    const QString current = m_commands.CurrentEdition();
    auto *group = new QActionGroup(&menu);
    for (const QString &edition : m_commands.Editions()) {
        QAction *entry = menu.addAction(edition);
        entry->setCheckable(true);
        entry->setChecked(edition == current);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this,
                [this, entry] { m_commands.SwitchEdition(captionWithoutAmpersand(*entry)); });
    }
}

void SessionMenus::updateSessionMenu()
{
    m_sqlTrace->menuAction()->setEnabled(m_main.activeTaskWindow() != nullptr);
    m_sqlTraceToggle->setText(m_commands.SqlTraceCaption());
    m_edition->menuAction()->setVisible(m_commands.EditionMenuVisible());
    m_sessionInfo->setEnabled(DbaTools::get().provides(DbaTool::SessionInfo));
}

TaskWindow *SessionMenus::activeTaskWindow() const
{
    return m_main.activeTaskWindow();
}

QList<TaskWindow *> SessionMenus::taskWindows() const
{
    return m_main.taskWindows();
}

std::optional<QString> SessionMenus::InputQuery(const QString &caption, const QString &prompt, const QString &value)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(&m_main, caption, prompt, QLineEdit::Normal, value, &accepted);
    return accepted ? std::optional<QString>(text) : std::nullopt;
}

void SessionMenus::editionChanged()
{
    Connections::get().SetMainCaption();
}
