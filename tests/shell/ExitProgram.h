#pragma once

#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QPushButton>

// File > Exit as a user answers it under the default close policy: "Close immediately".
inline void exitProgram()
{
    GuiTest::whenShown<TFrmCloseApplicationDialog>(
        [](TFrmCloseApplicationDialog *dialog) { dialog->btnCloseImmediately->click(); });
    FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger();
}
