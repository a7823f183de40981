#include "core/services/DbaToolServices.h"
#include "core/services/SqlWindowServices.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/windowlist/CopyNewMenuItems.h"
#include "shell/windowlist/ListedWindow.h"
#include "shell/windowlist/ListedWindowState.h"
#include "shell/windowlist/TColorfulPanelWj.h"
#include "shell/windowlist/TFrmWindowList.h"
#include "shell/windowlist/WindowListModel.h"
#include "shell/windowlist/WindowListView.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Renders the indicator and answers the colour at a column, in the middle row.
QColor indicatorColorAt(const ColorfulPanelState &state, int x, int width = 40)
{
    TColorfulPanelWj panel;
    panel.resize(width, 10);
    panel.SetStateWj(state.StateWj);
    panel.SetNeedSave(state.NeedSave);
    panel.SetNeedCompile(state.NeedCompile);
    QImage image(panel.size(), QImage::Format_RGB32);
    panel.render(&image);
    return image.pixelColor(x, 5);
}

TEST(ColorfulPanel, PaintsEachStateInItsColours)
{
    using enum TColorfulPanelStateWj;
    const QColor black(Qt::black), red(Qt::red), yellow(Qt::yellow), blue(Qt::blue);
    // A 40 pixel panel splits at 18: the blue half ends before it, the yellow one starts there.
    struct Case
    {
        ColorfulPanelState state;
        QColor left, beforeSplit, atSplit, right;
    };
    const std::vector<Case> cases = {
        {{cpsBasic, false, false}, black, black, black, black},
        {{cpsBasic, true, false}, black, black, yellow, yellow},
        {{cpsBasic, false, true}, blue, blue, black, black},
        {{cpsBasic, true, true}, blue, blue, yellow, yellow},
        {{cpsExecuting, false, false}, red, red, red, red},
        {{cpsExecuting, true, true}, red, red, red, red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.hint().toStdString() + (c.state.StateWj == cpsExecuting ? " executing" : " idle"));
        EXPECT_EQ(indicatorColorAt(c.state, 0), c.left);
        EXPECT_EQ(indicatorColorAt(c.state, 17), c.beforeSplit);
        EXPECT_EQ(indicatorColorAt(c.state, 18), c.atSplit);
        EXPECT_EQ(indicatorColorAt(c.state, 39), c.right);
    }
}

TEST(ColorfulPanel, HintNamesTheStateLineByLine)
{
    using enum TColorfulPanelStateWj;
    const std::vector<std::pair<ColorfulPanelState, QString>> cases = {
        {{cpsBasic, false, false}, QString()},
        {{cpsBasic, true, true}, QStringLiteral("Need Save\nNeed Compile")},
        {{cpsBasic, false, true}, QStringLiteral("Need Compile")},
        // While executing a needed compile is not mentioned.
        {{cpsExecuting, true, true}, QStringLiteral("Executing...\nNeed Save")},
        {{cpsExecuting, false, true}, QStringLiteral("Executing...")},
    };
    for (const auto &[state, hint] : cases)
        EXPECT_EQ(state.hint(), hint);

    TColorfulPanelWj panel;
    panel.SetStateWj(cpsExecuting);
    panel.SetNeedSave(true);
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Executing...\nNeed Save"));
    panel.SetStateWj(cpsBasic);
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Need Save"));
}

TEST(WindowListDrag, DropPlacesTheEntryWhereThePointerIs)
{
    constexpr int h = 22;
    struct Case
    {
        int from, offset, row;
    };
    const std::vector<Case> cases = {
        {2, 0, 2},        {2, h - 1, 2}, // released inside its own rectangle
        {2, -1, 1},       {2, -h - 1, 0}, // onto the entries above
        {2, -10 * h, 0},  {0, -5, 0}, // above the first entry
        {1, h, 2},        {1, 2 * h + 3, 3}, // onto the entries below
        {1, 50 * h, 3},   {3, h, 3}, // below the last entry
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " offset " << c.offset);
        EXPECT_EQ(WindowListModel::dropRow(4, c.from, c.offset, h), c.row);
    }
}

TEST(WindowListMenus, CopyOfTheNewMenuSkipsHiddenItemsAndFillsOnlyOnce)
{
    QMenu source;
    QAction *sql = source.addAction(QStringLiteral("SQL Window"));
    source.addAction(QStringLiteral("Hidden"))->setVisible(false);
    QMenu *editors = source.addMenu(QStringLiteral("Object Editors"));
    editors->addAction(QStringLiteral("Table"));
    editors->addAction(QStringLiteral("Hidden Editor"))->setVisible(false);

    QMenu target;
    CopyNEWMenuItems(source, target);
    ASSERT_EQ(target.actions().size(), 2);
    EXPECT_EQ(target.actions().at(0), sql); // the same command, not a look-alike
    const QMenu *copied = target.actions().at(1)->menu();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->title(), QStringLiteral("Object Editors"));
    ASSERT_EQ(copied->actions().size(), 1);
    EXPECT_EQ(copied->actions().at(0)->text(), QStringLiteral("Table"));

    source.addAction(QStringLiteral("Added later"));
    CopyNEWMenuItems(source, target);
    EXPECT_EQ(target.actions().size(), 2);
}

// A task window as the list sees it.
class FakeTaskWindow : public QWidget, public ListedWindow
{
public:
    explicit FakeTaskWindow(const QString &caption) { SetPanelCaptionAbsolute(caption); }

    ListedWindowState &listedState() override { return *state; }
    void SetPanelCaptionAbsolute(const QString &caption) override
    {
        setWindowTitle(caption);
        state->setCaptions(caption, QStringLiteral("S - ") + caption, caption);
    }
    void ExecuteSQL() override { ++executed; }
    void BreakSQL() override { ++broken; }
    OracleSession *windowSession() const override { return session; }

    ListedWindowState *state = new ListedWindowState(this);
    OracleSession *session = nullptr;
    int executed = 0;
    int broken = 0;
};

class WindowList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mdiArea.resize(600, 400);
        mdiArea.show();
        list.resize(250, 300);
        list.show();
        list.setMdiArea(&mdiArea);
    }

    FakeTaskWindow *open(const QString &caption)
    {
        auto *window = new FakeTaskWindow(caption);
        mdiArea.addSubWindow(window)->show();
        EXPECT_TRUE(GuiTest::waitFor([&] { return model().rowOf(window->state) >= 0; }));
        return window;
    }

    WindowListModel &model() { return list.model(); }

    // Closes the window's sub-window and lets its deferred deletion happen.
    void closeSubWindowOf(QWidget *window)
    {
        for (QMdiSubWindow *subWindow : mdiArea.subWindowList()) {
            if (subWindow->widget() == window)
                subWindow->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList captions()
    {
        QStringList result;
        for (int row = 0; row < model().rowCount(); ++row)
            result << model().index(row).data().toString();
        return result;
    }

    QAction *menuItem(QMenu &menu, const QString &text)
    {
        for (QAction *item : menu.actions()) {
            if (item->text() == text)
                return item;
            if (item->menu())
                if (QAction *found = menuItem(*item->menu(), text))
                    return found;
        }
        return nullptr;
    }

    QStringList visibleItems(QMenu &menu)
    {
        QStringList result;
        for (QAction *item : menu.actions()) {
            if (item->isVisible() && !item->isSeparator())
                result << item->text();
        }
        return result;
    }

    // Drags the entry at the row with the left button and releases it at the offset from its top.
    void drag(int row, int offset)
    {
        QWidget *viewport = list.view().viewport();
        const QRect entry = list.view().visualRect(model().index(row));
        const QPoint start = entry.topLeft() + QPoint(40, 5);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(start.x(), entry.top() + offset));
    }

    QMdiArea mdiArea;
    TFrmWindowList list;
};

TEST_F(WindowList, FollowsWindowsOpeningRenamedAndClosing)
{
    FakeTaskWindow *first = open(QStringLiteral("SQL Window - one"));
    FakeTaskWindow *second = open(QStringLiteral("SQL Window - two"));
    auto *plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Sessions"));
    mdiArea.addSubWindow(plain)->show();
    ASSERT_TRUE(GuiTest::waitFor([&] { return model().rowCount() == 3; }));
    EXPECT_EQ(captions(), (QStringList{"SQL Window - one", "SQL Window - two", "Sessions"}));

    // The window renames itself; a window without a report of its own is followed by its title.
    first->SetPanelCaptionAbsolute(QStringLiteral("Orders"));
    plain->setWindowTitle(QStringLiteral("Sessions 2"));
    EXPECT_EQ(captions(), (QStringList{"Orders", "SQL Window - two", "Sessions 2"}));

    QAction *shortText = menuItem(list.PopupMenuPanelWindow(), QStringLiteral("Short Text"));
    shortText->setChecked(true);
    EXPECT_EQ(captions(), (QStringList{"S - Orders", "S - SQL Window - two", "Sessions 2"}));
    shortText->setChecked(false);

    closeSubWindowOf(second);
    EXPECT_EQ(captions(), (QStringList{"Orders", "Sessions 2"}));
    closeSubWindowOf(plain);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Orders")});
    delete first;
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(WindowList, RenameAsksForTheNewCaptionAndTheWindowTakesIt)
{
    FakeTaskWindow *window = open(QStringLiteral("SQL Window - one"));
    list.prepareMenuFor(0);
    QString prompt;
    QTimer::singleShot(0, [&] {
        QInputDialog *dialog = nullptr;
        ASSERT_TRUE(GuiTest::waitFor([&] { return (dialog = GuiTest::findTopLevel<QInputDialog>()) != nullptr; }));
        prompt = dialog->windowTitle() + u'|' + dialog->labelText() + u'|' + dialog->textValue();
        dialog->setTextValue(QStringLiteral("Monthly report"));
        dialog->accept();
    });
    menuItem(list.PopupMenuPanelWindow(), QStringLiteral("Rename"))->trigger();
    EXPECT_EQ(prompt, QStringLiteral("Tesmora for Oracle|New window name|SQL Window - one"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Monthly report"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Monthly report")});
}

TEST_F(WindowList, ColorMenuSetsTheWindowsColourAndChecksTheCurrentOne)
{
    FakeTaskWindow *window = open(QStringLiteral("one"));
    QMenu &menu = list.PopupMenuPanelWindow();
    list.prepareMenuFor(0);
    menuItem(menu, QStringLiteral("Green"))->trigger();
    EXPECT_EQ(window->state->panelColor(), QColor(0xCC, 0xFF, 0xCC));
    EXPECT_EQ(model().index(0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xCC, 0xFF, 0xCC));

    QMenu *colors = menuItem(menu, QStringLiteral("Color"))->menu();
    const auto checkedAfterOpening = [&] {
        Q_EMIT colors->aboutToShow();
        for (QAction *item : colors->actions())
            if (item->isChecked())
                return item->text();
        return QString();
    };
    EXPECT_EQ(checkedAfterOpening(), QStringLiteral("Green"));
    window->state->setPanelColor(QColor(1, 2, 3)); // as a restored session may set it
    EXPECT_EQ(checkedAfterOpening(), QStringLiteral("Custom ..."));
    menuItem(menu, QStringLiteral("Default"))->trigger();
    EXPECT_FALSE(model().index(0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(checkedAfterOpening(), QStringLiteral("Default"));
}

TEST_F(WindowList, DraggingAnEntryReordersTheList)
{
    open(QStringLiteral("a"));
    open(QStringLiteral("b"));
    open(QStringLiteral("c"));
    drag(2, -1); // released on "b"
    EXPECT_EQ(captions(), (QStringList{"a", "c", "b"}));
    drag(2, 5); // released inside its own rectangle
    EXPECT_EQ(captions(), (QStringList{"a", "c", "b"}));
    drag(1, -60); // above the first entry
    EXPECT_EQ(captions(), (QStringList{"c", "a", "b"}));
    drag(0, 50); // onto "b"
    EXPECT_EQ(captions(), (QStringList{"a", "b", "c"}));
}

TEST_F(WindowList, ClickActivatesTheWindowAndTheActiveEntryFollows)
{
    FakeTaskWindow *first = open(QStringLiteral("one"));
    FakeTaskWindow *second = open(QStringLiteral("two"));
    const auto activeRows = [&] {
        QList<int> rows;
        for (int row = 0; row < model().rowCount(); ++row)
            if (model().index(row).data(WindowListModel::ActiveRole).toBool())
                rows << row;
        return rows;
    };
    EXPECT_EQ(activeRows(), QList<int>{1});

    mdiArea.subWindowList().constFirst()->showMinimized();
    const QRect entry = list.view().visualRect(model().index(0));
    QTest::mouseClick(list.view().viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(mdiArea.activeSubWindow()->widget(), first);
    EXPECT_FALSE(mdiArea.activeSubWindow()->isMinimized());
    EXPECT_EQ(activeRows(), QList<int>{0});

    mdiArea.setActiveSubWindow(mdiArea.subWindowList().constLast());
    EXPECT_EQ(mdiArea.activeSubWindow()->widget(), second);
    EXPECT_EQ(activeRows(), QList<int>{1});
}

TEST_F(WindowList, EntriesShowColourStateAndTheActiveOneInWhite)
{
    FakeTaskWindow *first = open(QStringLiteral("one"));
    FakeTaskWindow *second = open(QStringLiteral("two"));
    first->state->setPanelColor(QColor(0xFF, 0x99, 0x99));
    first->state->setIndicator({TColorfulPanelStateWj::cpsExecuting, false, false});
    second->state->setIndicator({TColorfulPanelStateWj::cpsBasic, true, false});
    list.view().doItemsLayout();

    const QImage image = list.view().viewport()->grab().toImage();
    const QRect firstRect = list.view().visualRect(model().index(0));
    const QRect secondRect = list.view().visualRect(model().index(1));
    EXPECT_EQ(image.pixelColor(firstRect.right() - 10, firstRect.center().y()), QColor(0xFF, 0x99, 0x99));
    EXPECT_EQ(image.pixelColor(firstRect.left() + 5, firstRect.top() + 8), QColor(Qt::red));
    // The active entry has no colour of its own and turns white; its indicator shows unsaved text.
    EXPECT_EQ(image.pixelColor(secondRect.right() - 10, secondRect.center().y()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(secondRect.left() + 5, secondRect.top() + 8), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(secondRect.left() + 20, secondRect.top() + 8), QColor(Qt::yellow));
}

TEST_F(WindowList, MenusShowWhatTheWindowAndTheListAllow)
{
    QMenu newMenu;
    newMenu.addAction(QStringLiteral("SQL Window"));
    QAction minimizeAll(QStringLiteral("Minimize All"));
    QAction closeAll(QStringLiteral("Close All"));
    list.setMainCommands(&newMenu, &minimizeAll, &closeAll);

    list.prepareMenuFor(-1);
    EXPECT_EQ(visibleItems(list.PopupMenuFrmWindowList()), QStringList{QStringLiteral("New")});
    EXPECT_EQ(visibleItems(*menuItem(list.PopupMenuFrmWindowList(), QStringLiteral("New"))->menu()),
              QStringList{QStringLiteral("SQL Window")});

    FakeTaskWindow *first = open(QStringLiteral("one"));
    open(QStringLiteral("two"));
    list.prepareMenuFor(-1);
    EXPECT_EQ(visibleItems(list.PopupMenuFrmWindowList()), (QStringList{"Minimize All", "Close All", "New"}));
    int closeAllCount = 0;
    QObject::connect(&closeAll, &QAction::triggered, [&] { ++closeAllCount; });
    menuItem(list.PopupMenuFrmWindowList(), QStringLiteral("Close All"))->trigger();
    EXPECT_EQ(closeAllCount, 1);

    QMenu &entryMenu = list.PopupMenuPanelWindow();
    first->state->setCanBreak(true);
    first->state->setFileName(QStringLiteral("/tmp/one.sql"));
    first->state->setSid(417);
    list.prepareMenuFor(0);
    EXPECT_TRUE(menuItem(entryMenu, QStringLiteral("Active"))->isVisible());
    EXPECT_TRUE(menuItem(entryMenu, QStringLiteral("Show file in Explorer"))->isVisible());
    EXPECT_FALSE(menuItem(entryMenu, QStringLiteral("Execute"))->isVisible());
    EXPECT_TRUE(menuItem(entryMenu, QStringLiteral("Break"))->isVisible());
    menuItem(entryMenu, QStringLiteral("Break"))->trigger();
    EXPECT_EQ(first->broken, 1);
    QMenu *session = menuItem(entryMenu, QStringLiteral("Session"))->menu();
    Q_EMIT session->aboutToShow();
    QAction *sid = menuItem(*session, QStringLiteral("SID: 417"));
    ASSERT_NE(sid, nullptr);
    sid->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("417"));

    list.prepareMenuFor(1); // the active entry, no file, may execute nothing
    EXPECT_FALSE(menuItem(entryMenu, QStringLiteral("Active"))->isVisible());
    EXPECT_FALSE(menuItem(entryMenu, QStringLiteral("Show file in Explorer"))->isVisible());
    EXPECT_FALSE(menuItem(entryMenu, QStringLiteral("Break"))->isVisible());
}

class OpenedSqlWindows : public NullSqlWindowServices
{
public:
    explicit OpenedSqlWindows(QStringList &texts) : m_texts(texts) {}
    void NewSQLWindowWithTextAndExecute(const QString &text, const QString &caption) override
    {
        EXPECT_TRUE(caption.isEmpty());
        m_texts << text.simplified();
    }

private:
    QStringList &m_texts;
};

TEST_F(WindowList, SessionQueriesRunInANewSqlWindowForTheWindowsSid)
{
    QStringList texts;
    SqlWindows::install(std::make_unique<OpenedSqlWindows>(texts));
    FakeTaskWindow *window = open(QStringLiteral("one"));
    window->state->setSid(417);
    list.prepareMenuFor(0);
    for (const char *item : {"LongOps", "Waits (ASH)", "Waits (session_wait)"})
        menuItem(list.PopupMenuPanelWindow(), QString::fromLatin1(item))->trigger();
    SqlWindows::install(nullptr);

    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("from v$session_longops where sid = 417 ")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("dba_hist_active_sess_history")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("h.session_id = 417 ")));
    EXPECT_TRUE(texts.at(2).endsWith(QStringLiteral("from v$session_wait where sid = 417")));
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(u'&')) << text.toStdString();
}

class SessionInfoDialogs : public NullDbaToolServices
{
public:
    explicit SessionInfoDialogs(QList<OracleSession *> &shown) : m_shown(shown) {}
    bool provides(DbaTool tool) const override { return tool == DbaTool::SessionInfo; }
    void ShowSessionInfo(OracleSession *session) override { m_shown << session; }

private:
    QList<OracleSession *> &m_shown;
};

TEST_F(WindowList, SessionInfoShowsTheWindowsSessionOnceTheDbaToolsAreThere)
{
    FakeTaskWindow *window = open(QStringLiteral("one"));
    OracleSession windowSession;
    window->session = &windowSession;
    list.prepareMenuFor(0);
    QMenu *session = menuItem(list.PopupMenuPanelWindow(), QStringLiteral("Session"))->menu();
    QAction *info = menuItem(*session, QStringLiteral("Session Info"));
    ASSERT_NE(info, nullptr);
    Q_EMIT session->aboutToShow();
    EXPECT_FALSE(info->isEnabled());

    QList<OracleSession *> shown;
    DbaTools::install(std::make_unique<SessionInfoDialogs>(shown));
    Q_EMIT session->aboutToShow();
    EXPECT_TRUE(info->isEnabled());
    info->trigger();
    DbaTools::install(nullptr);

    EXPECT_EQ(shown, QList<OracleSession *>{&windowSession});
}

} // namespace
