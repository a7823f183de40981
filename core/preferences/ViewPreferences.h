#pragma once

class QAbstractItemView;
class QTableView;
class SettingsStore;

// The look of the demo grid and tree of the preferences, copied onto a window's own views.
// Grids: fonts, background and the view style ("Flat", "Solid" or "3D"; a table view already fits a
// column when its header divider is double-clicked). Trees: font and background.
void LoadGridPreferences(QTableView &grid, const SettingsStore &settings);
// Record views (one record, field labels down the side) take the same look.
void LoadVertGridPreferences(QTableView &recordView, const SettingsStore &settings);
void LoadTreeViewPreferences(QAbstractItemView &tree, const SettingsStore &settings);
