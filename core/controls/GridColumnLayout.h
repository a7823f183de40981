#pragma once

#include <QStringList>

class IniFile;
class QHeaderView;
class QMenu;

// A grid's column layout as the user left it (order, widths, visibility, sort marker), kept in a
// section of an INI file under the columns' field names, so that a stored layout outlives columns
// being added or removed. `fieldNames` names the header's logical columns in order.
void SaveGridColumnLayout(const QHeaderView &header, const QStringList &fieldNames, IniFile &ini, const QString &section);
// Applies what the section holds. Unknown names and damaged values are skipped; a layout that would
// hide every column shows them all.
void LoadGridColumnLayout(QHeaderView &header, const QStringList &fieldNames, const IniFile &ini, const QString &section);

// Fills `menu` with one check item per column of the header, which shows or hides the column.
// The last visible column cannot be hidden.
void FillColumnVisibilityMenu(QMenu &menu, QHeaderView &header);
// The header's context menu becomes that menu.
void InstallColumnVisibilityMenu(QHeaderView &header);
