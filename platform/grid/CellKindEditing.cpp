#include "platform/grid/CellKindEditing.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace CellKindEditing {

namespace {
// The stored value the editor started from, kept for a typed text that names no item of a keyed list.
constexpr char kStoredBefore[] = "storedBefore";
} // namespace

QComboBox *createListEditor(const GridCellKinds &kinds, int column, QWidget *parent)
{
    const std::optional<PickList> list = kinds.pickList(column);
    if (!list)
        return nullptr;
    auto *box = new QComboBox(parent);
    // Typing completes an item from its beginning, blanks included ("CREATE SESSION"); a keyed list
    // still stores only its keys.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(list->items);
    return box;
}

void setListEditorData(const GridCellKinds &kinds, int column, QComboBox &box, const QVariant &stored)
{
    box.setProperty(kStoredBefore, stored);
    const QString shown = kinds.shownText(column, stored.toString());
    const std::optional<PickList> list = kinds.pickList(column);
    if (!list || !list->keyed()) {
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
    QString text = box.currentText();
    if (list && list->keyed() && !text.isEmpty()) {
        // A keyed list takes its items only, in any letter case; other text leaves the value.
        const int item = box.findText(text, Qt::MatchFixedString);
        if (item < 0)
            return box.property(kStoredBefore);
        text = box.itemText(item);
    }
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
