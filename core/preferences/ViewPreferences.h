#pragma once

class QAbstractItemView;
class QTableView;
class SettingsStore;

// The look of the demo grid and tree of the preferences, copied onto a window's own views.
// Grids (a table, or a tree that shows grouped rows): fonts, background and the view style ("Flat",
// "Solid" or "3D"; a header already fits a column when its divider is double-clicked). Trees: font
// and background.
void LoadGridPreferences(QAbstractItemView &grid, const SettingsStore &settings);
// Record views (one record, field labels down the side) take the same look.
void LoadVertGridPreferences(QTableView &recordView, const SettingsStore &settings);
void LoadTreeViewPreferences(QAbstractItemView &tree, const SettingsStore &settings);
