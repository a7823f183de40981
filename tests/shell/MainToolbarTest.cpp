#include "core/messages/Messages.h"
#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/ToolbarSet.h"
#include "core/settings/SettingsStore.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainToolbar.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPrintDialog>
#include <QTimer>
#include <QScreen>
#include <QFile>
#include <QToolButton>
#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

void writeToolbarSet(const QByteArray &content)
{
    QFile file(ToolbarSet::GetToolbarSettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The toolbar as names: the button's toolbar name, "|" for a separator.
QStringList layoutOf(const QToolBar &toolbar)
{
    QStringList names;
    for (QAction *action : toolbar.actions()) {
        if (action->isSeparator())
            names << QStringLiteral("|");
        else if (QWidget *button = toolbar.widgetForAction(action))
            names << button->objectName();
    }
    return names;
}

TEST(MainToolbarTest, LaysOutTheSetFileAndAgainOnApply)
{
    writeToolbarSet("ToolBarExecute\r\nToolBarSeparator\r\nToolBarSeparator\r\nToolBarNoSuchButton\r\n"
                    "ToolBarLogOn\r\nToolBarNew\r\n");
    TFrmMain main;
    const QStringList first = layoutOf(*main.mainToolBar());
    EXPECT_THAT(first, ElementsAreArray({"ToolBarExecute", "|", "|", "ToolBarLogOn", "ToolBarNew"}));
    EXPECT_EQ(main.mainToolBar()->button(QStringLiteral("ToolBarExecute"))->defaultAction(),
              main.actions().action(QStringLiteral("actExecute")));
    EXPECT_EQ(main.mainToolBar()->button(QStringLiteral("ToolBarNew"))->menu(), main.newMenu());

    writeToolbarSet("ToolBarCommit\r\n");
    ApplyPreferences(Preferences(), false);
    EXPECT_EQ(layoutOf(*main.mainToolBar()), first) << "the layout waits for a change of the set";
    ApplyPreferences(Preferences(), true);
    EXPECT_THAT(layoutOf(*main.mainToolBar()), ElementsAreArray({"ToolBarCommit"}))
        << "no separator or button of the earlier layout stays";
    const QList<QAction *> children = main.mainToolBar()->findChildren<QAction *>();
    EXPECT_TRUE(std::none_of(children.begin(), children.end(), [](const QAction *child) {
        return child->isSeparator();
    })) << "the separators of the earlier layout are gone";
}

TEST(MainToolbarTest, NoFileShowsTheDefaultSetAndAnEmptyFileNothing)
{
    {
        TFrmMain main;
        EXPECT_EQ(layoutOf(*main.mainToolBar()), ToolbarSet::defaultNames().replaceInStrings(
                                                     ToolbarSet::kSeparator, QStringLiteral("|")));
    }
    writeToolbarSet("");
    TFrmMain main;
    EXPECT_THAT(layoutOf(*main.mainToolBar()), IsEmpty());
}

TEST(MainToolbarTest, DisabledButtonsShowTheirImageInGrey)
{
    TFrmMain main;
    QToolButton *execute = main.mainToolBar()->button(QStringLiteral("ToolBarExecute"));
    ASSERT_FALSE(execute->isEnabled()) << "nothing to execute without a window";
    const QImage normal = execute->icon().pixmap(main.mainToolBar()->iconSize()).toImage();
    const QImage disabled =
        execute->icon().pixmap(main.mainToolBar()->iconSize(), QIcon::Disabled).toImage().convertToFormat(
            QImage::Format_ARGB32);
    ASSERT_FALSE(disabled.isNull());
    EXPECT_EQ(disabled, ToolbarSet::disabledImage(normal));
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QColor pixel = disabled.pixelColor(x, y);
            ASSERT_TRUE(pixel.alpha() == 0 || (pixel.red() == pixel.green() && pixel.green() == pixel.blue()))
                << x << "," << y;
        }
    }
}

} // namespace

namespace {

// Print Screen does what the key does on this desktop: the screen's picture goes to the clipboard.
TEST(MainToolbarTest, PrintScreenPutsAPictureOfTheScreenOnTheClipboard)
{
    writeToolbarSet("ToolBarPrintScreen\r\n");
    TFrmMain main;
    main.show();
    QGuiApplication::clipboard()->clear();
    QToolButton *button = main.mainToolBar()->button(QStringLiteral("ToolBarPrintScreen"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    const QImage picture = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), main.screen()->size() * main.screen()->devicePixelRatio());
}

// Print with no task window prints nothing, so it asks for no printer either.
TEST(MainToolbarTest, PrintWithoutATaskWindowAsksForNoPrinter)
{
    Preferences().setBoolean(QStringLiteral("CBShowPrintDialog"), true);
    TDM_Dlg dialogs;
    TFrmMain main;
    main.show();
    bool asked = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&asked] {
        if (auto *dialog = GuiTest::findTopLevel<QPrintDialog>()) {
            asked = true;
            dialog->reject();
        }
    });
    closer.start(10);
    QAction *print = main.actions().action(QStringLiteral("PrintAction"));
    print->setEnabled(true);
    print->trigger();
    EXPECT_FALSE(asked);
}

} // namespace
