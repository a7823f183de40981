#include "shell/connections/ConnectionMenu.h"

#include "shell/connections/ConnectionController.h"

#include <QAction>
#include <QActionGroup>

ConnectionMenu::ConnectionMenu(ConnectionController &controller, QWidget *parent)
    : QMenu(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("DropDowmMenuConn"));
    connect(this, &QMenu::aboutToShow, this, &ConnectionMenu::DropDowmMenuConnPopup);
}

void ConnectionMenu::DropDowmMenuConnPopup()
{
    clear();
    auto *group = new QActionGroup(this);
    for (const ConnectionController::MenuItem &item : m_controller.connectionMenuItems()) {
        QAction *action = addAction(item.caption);
        action->setCheckable(true);
        action->setChecked(item.checked);
        group->addAction(action);
        const int id = item.id;
        // Queued, so that the menu has closed before a logon dialog may open.
        connect(action, &QAction::triggered, this, [this, id] { m_controller.connectStored(id); }, Qt::QueuedConnection);
    }
}
