#include "core/controls/PageControlHelpers.h"
#include "core/controls/WindowHelpers.h"
#include "platform/data/MemTable.h"
#include "platform/editor/Scintilla.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Any object that publishes a Boolean readOnly property.
class ReadOnlyFlag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly MEMBER readOnly)

public:
    using QObject::QObject;
    bool readOnly = false;
};

TEST(SetReadOnlyTest, WalksTheWholeTreeButLeavesDataSetsAlone)
{
    QWidget form;
    auto *panel = new QWidget(&form);
    auto *edit = new QLineEdit(panel);
    auto *spin = new QSpinBox(panel);
    auto *combo = new QComboBox(panel);
    auto *check = new QCheckBox(panel);
    auto *button = new QPushButton(panel);
    auto *editor = new QsciScintilla(panel);
    auto *grid = new QTableView(panel);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked);
    auto *flag = new ReadOnlyFlag(&form);
    auto *table = new MemTable(&form);
    auto *heldByTable = new ReadOnlyFlag(table);

    SetReadOnly(form, true);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(spin->isReadOnly());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(flag->readOnly);
    EXPECT_FALSE(heldByTable->readOnly);

    SetReadOnly(form, true); // twice read-only still restores the grid's own triggers
    SetReadOnly(form, false);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::DoubleClicked);
    EXPECT_FALSE(flag->readOnly);
}

TEST(PageControlTest, ActivatingAPageTellsTheListenersOnceEvenWhenItIsCurrent)
{
    QTabWidget pages;
    QWidget first;
    first.setWindowTitle(QStringLiteral("Script"));
    auto *second = new QWidget;
    second->setWindowTitle(QStringLiteral("Output"));
    AddTabSheet(pages, first);
    AddTabSheet(pages, *second);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(second->parentWidget()->parentWidget(), &pages);
    EXPECT_EQ(pages.tabText(1), QStringLiteral("Output"));

    QSignalSpy changed(&pages, &QTabWidget::currentChanged);
    SetActivePageWj(pages, *second);
    SetActivePageWj(pages, *second);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    EXPECT_EQ(pages.currentWidget(), second);
    pages.removeTab(0); // `first` lives on the stack
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(InvalidateTest, RepaintsTheControlAndItsVisibleChildrenOnly)
{
    QWidget window;
    window.resize(200, 100);
    auto *shown = new QWidget(&window);
    shown->setGeometry(0, 0, 50, 50);
    auto *hidden = new QWidget(&window);
    hidden->setGeometry(60, 0, 50, 50);
    hidden->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCounter onWindow, onShown, onHidden;
    window.installEventFilter(&onWindow);
    shown->installEventFilter(&onShown);
    hidden->installEventFilter(&onHidden);

    InvalidateAllControlForWinControl(&window);
    EXPECT_GE(onWindow.paints, 1);
    EXPECT_GE(onShown.paints, 1);
    EXPECT_EQ(onHidden.paints, 0);

    window.hide();
    onWindow.paints = 0;
    InvalidateAllControlForWinControl(&window);
    InvalidateAllControlForWinControl(nullptr);
    EXPECT_EQ(onWindow.paints, 0);
}

} // namespace

#include "WidgetTreeHelpersTest.moc"
