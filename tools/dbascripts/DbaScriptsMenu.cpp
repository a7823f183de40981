#include "tools/dbascripts/DbaScriptsMenu.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/data/MemTable.h"
#include "tools/dbascripts/DbaScriptsFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUuid>

namespace {

void removeScriptItems(QMenu &dbaMenu)
{
    const QList<QAction *> actions = dbaMenu.actions();
    for (QAction *action : actions) {
        if (action->objectName().startsWith(QLatin1StringView(kDbaScriptItemPrefix))) {
            dbaMenu.removeAction(action);
            delete action;
        }
    }
}

QString newScriptItemName()
{
    return QLatin1StringView(kDbaScriptItemPrefix) + QStringLiteral("item")
           + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

} // namespace

void UpdateDBAMenu(QMenu &dbaMenu, TDM_Pref &pref, const DbaScriptsFiles &files,
                   const DbaToolServices::ScriptClicked &onScriptClicked)
{
    removeScriptItems(dbaMenu);
    QString failure;
    try {
        files.copyOriginWhenMissing();
        if (QFileInfo::exists(files.user)) {
            const ControlsDisabled quiet(*pref.MT_Scripts);
            pref.LoadScripts(files.user);
        }
    } catch (const Error &error) {
        failure = error.message();
    }

    int position = 0;
    for (const ScriptRow &row : SettingsTableRows::scripts(*pref.MT_Scripts)) {
        if (!row.visible || !row.id)
            continue;
        const QList<QAction *> existing = dbaMenu.actions();
        auto *item = new QAction(row.name, &dbaMenu);
        item->setObjectName(newScriptItemName());
        item->setData(*row.id);
        QObject::connect(item, &QAction::triggered, item, [onScriptClicked, id = *row.id] { onScriptClicked(id); });
        dbaMenu.insertAction(existing.value(position), item);
        ++position;
    }
    pref.MT_Scripts->first();
    if (!failure.isEmpty())
        ShowErrorMsg(failure);
}
