#pragma once

#include <QStringList>

class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Small pieces the editors' forms share.

// The grey ($E1E1E1) of a name an editor shows but does not let change.
void greyOut(QWidget &widget);
// Replaces the box's items, keeping its text.
void replaceItemsKeepingText(QComboBox &box, const QStringList &items);
// Replaces the box's items by the database's users, keeping its text.
void fillOwnerList(QComboBox &box);
// An existing object's owner box: read-only and grey, without a drop-down button, and it does not open.
void lockOwnerBox(QComboBox &box);
// An existing object's name: shown read-only and grey.
void lockNameEdit(QLineEdit &edit, const QString &name);
// A label that acts like a link: a hand cursor over an underlined caption (linkActivated on a click).
QLabel *linkLabel(const QString &caption, const char *objectName);
// An edit that takes digits only.
QLineEdit *digitsEdit(const char *objectName);
// Replaces the box's items by the database's users and PUBLIC, keeping its text.
void fillOwnerListWithPublic(QComboBox &box);
// Shows the data set in the grid with the fields listed as "FIELD=Caption", in that order; the
// others have no column.
void showFieldsInGrid(DataGrid &grid, DataSet &dataSet, const QStringList &shown);
