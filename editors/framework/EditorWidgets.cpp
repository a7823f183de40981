#include "editors/framework/EditorWidgets.h"

#include "shell/datamodules/TDM_SPR.h"

#include <QComboBox>
#include <QWidget>

void greyOut(QWidget &widget)
{
    static const QColor readOnly(225, 225, 225);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, readOnly);
    palette.setColor(QPalette::Button, readOnly);
    widget.setPalette(palette);
}

void fillOwnerList(QComboBox &box)
{
    const QString shown = box.currentText();
    box.clear();
    if (DM_SPR)
        box.addItems(DM_SPR->UsersList);
    box.setCurrentText(shown);
}
