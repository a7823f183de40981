/*
 * Checks that fonts, frame style and background colour stored in the settings reach real grid and
 * tree widgets. The settings are changed first and then loaded into the widget, which takes up a
 * later change only when loaded again.
 */
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(ViewPreferencesTest, GridsAndTreesTakeTheDemoLook)
{
    SettingsStore settings;
    FontSetting title = settings.fontSetting(QStringLiteral("DBGridDemoTitleFont"));
    title.bold = true;
    settings.setFontSetting(QStringLiteral("DBGridDemoTitleFont"), title);
    settings.setBoolean(QStringLiteral("RBGrid3DStyle"), true);

    QTableView grid;
    LoadGridPreferences(grid, settings);
    EXPECT_TRUE(grid.horizontalHeader()->font().bold());
    // The title font belongs to the header alone; the cells keep their own.
    EXPECT_FALSE(grid.font().bold());
    EXPECT_EQ(grid.frameShape(), QFrame::StyledPanel);
    settings.setBoolean(QStringLiteral("RBGridFlatStyle"), true);
    LoadGridPreferences(grid, settings);
    // The 3D setting is still on, so with both set the flat style wins.
    EXPECT_EQ(grid.frameShape(), QFrame::NoFrame);

    QTreeView tree;
    LoadTreeViewPreferences(tree, settings);
    EXPECT_EQ(tree.palette().color(QPalette::Base), settings.color(QStringLiteral("PanelBrowserBackgroundColor")));
    EXPECT_EQ(tree.font().family(), settings.font(QStringLiteral("TreeViewDemoFont")).family());
}

} // namespace
