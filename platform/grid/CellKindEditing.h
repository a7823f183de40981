#pragma once

#include "platform/grid/GridCellKinds.h"

#include <optional>

class QComboBox;
class QEvent;
class QStyleOptionViewItem;
class QWidget;

// Editing a cell by its kind (check box, drop-down list, shown text), shared by the data grid's and
// the row view's delegates. `column` is the key the kinds were set under.
namespace CellKindEditing {

// A drop-down for a column with a list; nullptr for any other column.
QComboBox *createListEditor(const GridCellKinds &kinds, int column, QWidget *parent);
void setListEditorData(const GridCellKinds &kinds, int column, QComboBox &box, const QVariant &stored);
// What a list editor stores: the key of the chosen or typed item (a keyed list keeps the value it
// had for a text that is none of its items), a typed text, null for nothing.
QVariant listEditorValue(const GridCellKinds &kinds, int column, const QComboBox &box);

// How a check-box cell answers an event: a click or the space bar toggles it; the press and double
// click of a toggle are swallowed so that no editor starts; anything else is not its own.
enum class CheckBoxEvent { NotOwn, Swallowed, Toggle };
CheckBoxEvent checkBoxEvent(const QEvent &event);

// A check-box cell paints its box, any other the text shown for its stored one.
void styleCell(const GridCellKinds &kinds, int column, QStyleOptionViewItem &option, const QVariant &stored);

} // namespace CellKindEditing
