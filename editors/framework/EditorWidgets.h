#pragma once

class QComboBox;
class QWidget;

// Small pieces the editors' forms share.

// The grey ($E1E1E1) of a name an editor shows but does not let change.
void greyOut(QWidget &widget);
// Replaces the box's items by the database's users, keeping its text.
void fillOwnerList(QComboBox &box);
