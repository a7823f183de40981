/*
 * Copies fonts, colours and frame style from the settings onto a view and keeps nothing, so it
 * must be called again after the settings change. Record views use the grid path; trees take a
 * shorter one without header or frame.
 */
#include "core/preferences/ViewPreferences.h"

#include "core/settings/SettingsStore.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace {

void setBackground(QAbstractItemView &view, const QColor &color)
{
    // Starts from the view's own palette, so only the background changes.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, color);
    view.setPalette(palette);
}

} // namespace

void LoadGridPreferences(QAbstractItemView &grid, const SettingsStore &settings)
{
    grid.setFont(settings.font(QStringLiteral("DBGridDemoFont")));
    const QFont titleFont = settings.font(QStringLiteral("DBGridDemoTitleFont"));
    // Tables and trees reach their headers through different methods, hence the casts. Another
    // kind of view gets everything but the title font.
    if (auto *table = qobject_cast<QTableView *>(&grid)) {
        table->horizontalHeader()->setFont(titleFont);
        table->verticalHeader()->setFont(titleFont);
    } else if (auto *tree = qobject_cast<QTreeView *>(&grid)) {
        tree->header()->setFont(titleFont);
    }
    setBackground(grid, settings.color(QStringLiteral("PanelGridBackgroundColor")));
    const bool threeD = settings.boolean(QStringLiteral("RBGrid3DStyle"));
    // Any style other than 3D ends up without a frame.
    grid.setFrameShape(threeD ? QFrame::StyledPanel : QFrame::NoFrame);
    grid.setFrameShadow(threeD ? QFrame::Sunken : QFrame::Plain);
}

void LoadTreeViewPreferences(QAbstractItemView &tree, const SettingsStore &settings)
{
    tree.setFont(settings.font(QStringLiteral("TreeViewDemoFont")));
    setBackground(tree, settings.color(QStringLiteral("PanelBrowserBackgroundColor")));
    tree.viewport()->update();
}

void LoadVertGridPreferences(QTableView &recordView, const SettingsStore &settings)
{
    // The field labels are the vertical header, which takes the title font like a grid's titles.
    LoadGridPreferences(recordView, settings);
}
