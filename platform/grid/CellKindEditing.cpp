#include "platform/grid/CellKindEditing.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace CellKindEditing {

QComboBox *createListEditor(const GridCellKinds &kinds, int column, QWidget *parent)
{
    const std::optional<PickList> list = kinds.pickList(column);
    if (!list)
        return nullptr;
    auto *box = new QComboBox(parent);
    // A keyed list stores only its keys; a plain one also takes what is typed.
    box->setEditable(!list->keyed());
    box->addItems(list->items);
    return box;
}

void setListEditorData(const GridCellKinds &kinds, int column, QComboBox &box, const QVariant &stored)
{
    const QString shown = kinds.shownText(column, stored.toString());
    if (box.isEditable()) {
        box.setCurrentText(shown);
        return;
    }
    // A stored value the list lacks (one made after the list was read) stays what it is.
    if (!shown.isEmpty() && box.findText(shown) < 0)
        box.addItem(shown);
    box.setCurrentIndex(box.findText(shown));
}

QVariant listEditorValue(const GridCellKinds &kinds, int column, const QComboBox &box)
{
    const std::optional<PickList> list = kinds.pickList(column);
    const QString text = box.currentText();
    const QString stored = list ? list->storedOf(text) : text;
    return stored.isEmpty() ? QVariant() : QVariant(stored);
}

CheckBoxEvent checkBoxEvent(const QEvent &event)
{
    const bool clicked = event.type() == QEvent::MouseButtonRelease
                         && static_cast<const QMouseEvent &>(event).button() == Qt::LeftButton;
    const bool spaced = event.type() == QEvent::KeyPress && static_cast<const QKeyEvent &>(event).key() == Qt::Key_Space;
    if (clicked || spaced)
        return CheckBoxEvent::Toggle;
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick ? CheckBoxEvent::Swallowed
                                                                                                    : CheckBoxEvent::NotOwn;
}

void styleCell(const GridCellKinds &kinds, int column, QStyleOptionViewItem &option, const QVariant &stored)
{
    if (const CheckBoxValues *check = kinds.checkBox(column)) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = check->isChecked(stored) ? Qt::Checked : Qt::Unchecked;
        option.text.clear();
        return;
    }
    if (!option.text.isEmpty())
        option.text = kinds.shownText(column, option.text);
}

} // namespace CellKindEditing
