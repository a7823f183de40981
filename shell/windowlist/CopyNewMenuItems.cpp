#include "shell/windowlist/CopyNewMenuItems.h"

#include <QAction>
#include <QMenu>

void CopyNEWMenuItems(const QMenu &source, QMenu &target)
{
    if (!target.isEmpty())
        return;
    for (QAction *item : source.actions()) {
        if (!item->isVisible())
            continue;
        const QMenu *subMenu = item->menu();
        if (!subMenu) {
            target.addAction(item);
            continue;
        }
        QMenu *copy = target.addMenu(item->icon(), item->text());
        for (QAction *subItem : subMenu->actions()) {
            if (subItem->isVisible())
                copy->addAction(subItem);
        }
    }
}
