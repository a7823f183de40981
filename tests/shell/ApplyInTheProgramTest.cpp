#include "core/messages/Messages.h"
#include "core/preferences/SettingWidgets.h"
#include "core/preferences/TFrmPreferences.h"
#include "platform/data/DataSetModel.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/ExitProgram.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

template<class Widget>
Widget *preferenceControl(const char *name)
{
    FrmPreferences->show(); // its pages are built when it first opens
    auto *widget = FrmPreferences->findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Apply in the program as the composition root builds it: the preferences reach the grids that
// exist and the display form of every date.
TEST(ApplyInTheProgram, RestylesTheGridsAndShowsDatesInTheChosenMask)
{
    QStringList messages;
    Messages::install([&messages](const MessageRequest &request) {
        messages << request.text;
        return int(mrOk);
    });
    registerStoreServices();
    ProgramConnectionHost host;
    ProgramConnections connections(host);
    Connections::install(std::make_unique<ProgramConnectionServices>(connections));
    MainSessions::install(std::make_unique<ProgramMainSessions>());
    {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        connections.registerGlobals(globals);
        StartupSequence(globals).run({QStringLiteral("nologon")},
                                     [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        ASSERT_TRUE(connections.controller().connectStored(connections.controller().connections().current().id));

        // A grid of dates, as a result grid shows them.
        OracleQuery query(&DM->OraSessionMain);
        query.setSql(QStringLiteral("select to_date('2024-03-07', 'YYYY-MM-DD') hired from dual"));
        query.open();
        DataSetModel model;
        model.setDataSet(&query);
        QTableView grid;
        grid.setModel(&model);

        preferenceControl<QRadioButton>("RBNLSDateUserDef")->click();
        preferenceControl<QLineEdit>("ENLSDate")->setText(QStringLiteral("DD-MON-YYYY"));
        preferenceControl<ColorButton>("PanelGridBackgroundColor")->setColorValue(0x0000FFFF);
        FontSetting font = preferenceControl<FontButton>("DBGridDemoFont")->fontSetting();
        font.size = 15;
        preferenceControl<FontButton>("DBGridDemoFont")->setFontSetting(font);
        preferenceControl<QPushButton>("btnApply")->click();

        EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("07-Mar-2024"));
        const QTreeView *managerGrid = FrmConnections->DBGridConnections;
        EXPECT_EQ(managerGrid->font().pointSize(), 15);
        EXPECT_EQ(managerGrid->palette().color(QPalette::Base), QColor(Qt::yellow));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        exitProgram();
    }
    MainSessions::install(nullptr);
    Connections::install(nullptr);
    Messages::install({});
    DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
}

} // namespace
