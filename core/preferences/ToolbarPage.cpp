/*
 * Shows the two lists of m_lists and turns clicks and drops into changes of it. Buttons and drops
 * both go through edit, which changes m_lists first and then rebuilds both widgets in showLists,
 * so the widgets hold no state of their own but selection and scrolling.
 * PaintPreferencesToolbarListBoxs replaces m_lists from the file, and SaveToolbarSelectedButtons
 * writes back only the selected side. Searching moves the selection and leaves m_lists alone.
 */
#include "core/preferences/ToolbarPage.h"

#include "core/preferences/ToolbarSet.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kItemHeight = 26;

// A list of the page: a drag starts at the item pressed; a drop hands the move to the page, which
// shows both lists again, so the view never moves items on its own.
class ToolbarListWidget : public QListWidget
{
public:
    using Dropped = std::function<void(QListWidget &source, int sourceRow, QListWidget &target, int dropRow)>;
    using Accepts = std::function<bool(const QListWidget &source, const QListWidget &target)>;

    ToolbarListWidget(Dropped dropped, Accepts accepts, QWidget *parent)
        : QListWidget(parent)
        , m_dropped(std::move(dropped))
        , m_accepts(std::move(accepts))
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        // With a move action Qt's view would delete the dragged rows itself when the drag ends; a
        // copy leaves that to the page.
        setDefaultDropAction(Qt::CopyAction);
        // Holds because showLists gives each item the same height, with or without an image.
        setUniformItemSizes(true);
    }

    // Falls back to the current row when no press was seen or the press hit no item.
    int startRow() const { return m_startRow >= 0 ? m_startRow : currentRow(); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A drag moves one item even when several are selected, so the pressed row is noted here.
        // It is -1 when the press lands below the items.
        m_startRow = indexAt(event->position().toPoint()).row();
        QListWidget::mousePressEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent *event) override { acceptFrom(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptFrom(event); }

    void dropEvent(QDropEvent *event) override
    {
        // The source is null for a drag from another program and fails the cast for any other
        // widget; both are refused.
        auto *source = dynamic_cast<ToolbarListWidget *>(event->source());
        if (!source || !m_accepts(*source, *this)) {
            event->ignore();
            return;
        }
        // Below the last item this is -1, which ToolbarLists::drop turns into a row.
        const int dropRow = indexAt(event->position().toPoint()).row();
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Comes last, because the callback clears and refills both lists, this one included.
        m_dropped(*source, source->startRow(), *this, dropRow);
    }

private:
    // Qt delivers a drop only where the enter and move events were accepted, so they apply the
    // same test as dropEvent. The base class is not asked, which keeps the view's own drop rules
    // out.
    void acceptFrom(QDropEvent *event)
    {
        const auto *source = dynamic_cast<const ToolbarListWidget *>(event->source());
        if (source && m_accepts(*source, *this)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }

    Dropped m_dropped;
    Accepts m_accepts;
    int m_startRow = -1;
};

QLineEdit *searchBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(QStringLiteral("Search..."));
    box->setClearButtonEnabled(true);
    return box;
}

} // namespace

ToolbarPage::ToolbarPage(QWidget *parent)
    : QWidget(parent)
    , EToolbarAvailableButtonsSearch(searchBox(QStringLiteral("EToolbarAvailableButtonsSearch"), this))
    , EToolbarSelectedButtonsSearch(searchBox(QStringLiteral("EToolbarSelectedButtonsSearch"), this))
{
    // The callbacks reach the list widgets through this when they run, so they can be made before
    // the two pointers are set.
    const auto dropped = [this](QListWidget &source, int sourceRow, QListWidget &target, int dropRow) {
        edit([&](ToolbarLists &lists) { lists.drop(listOf(&source), sourceRow, listOf(&target), dropRow); });
    };
    // The available list is sorted: nothing is dropped onto it from itself.
    const auto accepts = [this](const QListWidget &source, const QListWidget &target) {
        return !(&source == LBAvailableButtons && &target == LBAvailableButtons);
    };
    LBAvailableButtons = new ToolbarListWidget(dropped, accepts, this);
    LBAvailableButtons->setObjectName(QStringLiteral("LBAvailableButtons"));
    LBSelectedButtons = new ToolbarListWidget(dropped, accepts, this);
    LBSelectedButtons->setObjectName(QStringLiteral("LBSelectedButtons"));

    // Makes a button whose click passes the change to edit, so no button can alter m_lists without
    // the widgets being shown again.
    const auto button = [this](const QString &caption, const QString &hint, std::function<void(ToolbarLists &)> change) {
        auto *pressed = new QPushButton(caption, this);
        pressed->setToolTip(hint);
        connect(pressed, &QPushButton::clicked, this, [this, change = std::move(change)] { edit(change); });
        return pressed;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    // The selection is read at the click. It is still there, since edit runs the change before
    // showLists clears the widgets.
    buttons->addWidget(button(QStringLiteral(">"), QStringLiteral("Add item"),
                              [this](ToolbarLists &lists) { lists.add(selectedRows(*LBAvailableButtons)); }));
    buttons->addWidget(button(QStringLiteral("<"), QStringLiteral("Remove item"),
                              [this](ToolbarLists &lists) { lists.remove(selectedRows(*LBSelectedButtons)); }));
    buttons->addWidget(button(QStringLiteral(">>"), QStringLiteral("Add all items"), &ToolbarLists::addAll));
    buttons->addWidget(button(QStringLiteral("<<"), QStringLiteral("Remove all items"), &ToolbarLists::removeAll));
    buttons->addSpacing(12);
    QPushButton *separator = button(QStringLiteral("Add Separator"), {}, &ToolbarLists::addSeparator);
    // Qt calls slots in the order they were connected, so this one runs after the helper's slot.
    // By then the list has been rebuilt and the new separator is its last row.
    connect(separator, &QPushButton::clicked, this, [this] {
        LBSelectedButtons->setCurrentRow(LBSelectedButtons->count() - 1);
        LBSelectedButtons->scrollToBottom();
    });
    buttons->addWidget(separator);
    buttons->addStretch();

    for (const auto &searched : {std::pair{EToolbarAvailableButtonsSearch, LBAvailableButtons},
                                 std::pair{EToolbarSelectedButtonsSearch, LBSelectedButtons}}) {
        // The box and list pointers are copied into the lambda, because the pair they come from is
        // gone after the loop.
        connect(searched.first, &QLineEdit::returnPressed, this,
                [this, box = searched.first, list = searched.second] { searchIn(*list, box->text()); });
    }

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Available Buttons"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Selected Buttons"), this), 0, 2);
    layout->addWidget(EToolbarAvailableButtonsSearch, 1, 0);
    layout->addWidget(EToolbarSelectedButtonsSearch, 1, 2);
    layout->addWidget(LBAvailableButtons, 2, 0);
    layout->addLayout(buttons, 2, 1);
    layout->addWidget(LBSelectedButtons, 2, 2);
}

void ToolbarPage::PaintPreferencesToolbarListBoxs()
{
    // If loading raises an Error, m_lists and the widgets stay as they were. On success the new
    // object also starts with changed() false.
    const QStringList names = ToolbarSet::load(ToolbarSet::GetToolbarSettingsFileName());
    m_lists = ToolbarLists(ToolbarSet::availableCaptions(names), ToolbarSet::selectedCaptions(names));
    showLists();
}

void ToolbarPage::SaveToolbarSelectedButtons() const
{
    // Separators are saved too, as their caption has a name in the catalog. Saving does not reset
    // changed(); filling the lists again does.
    ToolbarSet::save(ToolbarSet::GetToolbarSettingsFileName(), ToolbarSet::namesFromCaptions(m_lists.selected()));
}

ToolbarLists::List ToolbarPage::listOf(const QListWidget *widget) const
{
    // Anything but the available widget counts as the selected list, so pass only one of these
    // two.
    return widget == LBAvailableButtons ? ToolbarLists::List::Available : ToolbarLists::List::Selected;
}

void ToolbarPage::edit(const std::function<void(ToolbarLists &)> &change)
{
    change(m_lists);
    showLists();
}

void ToolbarPage::showLists()
{
    for (auto [list, captions] : {std::pair{LBAvailableButtons, &m_lists.available()},
                                  std::pair{LBSelectedButtons, &m_lists.selected()}}) {
        // Keeps listeners from seeing the half-filled list. The rebuild loses the selection and
        // the current row, so callers that want one set it afterwards.
        const QSignalBlocker frozen(list);
        list->clear();
        for (const QString &caption : *captions) {
            // The list passed as parent appends the item and owns it. A toolbar without an image
            // gets a null icon and shows its caption alone.
            auto *item = new QListWidgetItem(ToolbarSet::image(ToolbarSet::nameOf(caption)), caption, list);
            item->setSizeHint(QSize(0, kItemHeight));
        }
    }
}

void ToolbarPage::searchIn(QListWidget &list, const QString &text)
{
    QStringList captions;
    for (int row = 0; row < list.count(); ++row)
        captions << list.item(row)->text();
    // Has to be read before clearSelection: the search continues after the selected row, which
    // lets repeated Enter step through the matches. Without a match nothing stays selected, so the
    // next search starts at the top.
    const qsizetype found = ToolbarLists::search(captions, selectedRows(list), text);
    list.clearSelection();
    if (found >= 0) {
        list.setCurrentRow(int(found));
        list.item(int(found))->setSelected(true);
    }
}

QList<qsizetype> ToolbarPage::selectedRows(const QListWidget &list)
{
    // Follows the order of selectedItems, which need not be the row order; ToolbarLists sorts the
    // rows itself.
    QList<qsizetype> rows;
    for (const QListWidgetItem *item : list.selectedItems())
        rows << list.row(item);
    return rows;
}
