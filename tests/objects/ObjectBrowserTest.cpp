/*
 * Drives the object browser on the demo database: the tree and its folders, the keys, the search
 * box, the context menu and the drop menu. Folders load on a worker, so the helpers act on the
 * tree and then wait until the browser is idle before a test looks at the nodes. Calls to open or
 * query an object end in a recording service, SQL windows are replaced by a list of texts, and
 * questions get scripted answers. The last tests hold or stall the main session to check what the
 * browser does meanwhile.
 */
#include "core/preferences/TDM_Pref.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/browser/ObjectBrowserMenu.h"
#include "objects/browser/ObjectDropMenu.h"
#include "objects/browser/ObjectSearchBox.h"
#include "objects/browser/TFrmFilterUsers.h"
#include "objects/browser/TFrmObjects.h"
#include "platform/editor/Scintilla.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/core/settings/FolderLocations.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/StalledCall.h"
#include "tests/objects/TextWindows.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Stands in for the object services and writes opens and queries into a log as text, for example
// "open DEMO.EMPLOYEES ro". It reports success and opens nothing; other operations fall to the
// base class.
class RecordingObjectOps : public NullObjectServices
{
public:
    // The log is kept by reference, so its owner must outlive this object. The fixture ensures
    // that by uninstalling the service in TearDown.
    explicit RecordingObjectOps(QStringList &log) : m_log(log) {}
    bool GlobOpenObjectEditor(TObjectTypeWj, const QString &owner, const QString &name, const QString &,
                              const QString &, bool readOnly) override
    {
        m_log << QStringLiteral("open %1.%2%3").arg(owner, name, readOnly ? QStringLiteral(" ro") : QString());
        return true;
    }
    bool QueryObject(TObjectTypeWj, const QString &owner, const QString &name, bool readOnly, const QString &,
                     const QString &) override
    {
        m_log << QStringLiteral("query %1.%2%3").arg(owner, name, readOnly ? QStringLiteral(" ro") : QString());
        return true;
    }

private:
    QStringList &m_log;
};

// Fixture with a browser that is shown and idle before a test begins. Its node helpers return
// plain pointers into the tree, which the tree owns and which a reload or redraw may replace.
class ObjectBrowserTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        // The preferences use a temporary folder and are loaded before the session and the browser
        // are set up.
        pref = std::make_unique<TDM_Pref>(locations);
        pref->LoadTables();
        DemoMainSession::SetUp();
        ObjectOps::install(std::make_unique<RecordingObjectOps>(log));
        // The browser is built on a reference to the filter, so the filter is created first and
        // destroyed last.
        filter = std::make_unique<TFrmFilterUsers>();
        browser = std::make_unique<TFrmObjects>(*filter);
        browser->resize(400, 600);
        browser->show();
        browser->UpdateUsersListCB();
        // Filling the user list may start loads, and the tests count on an idle browser.
        waitIdle();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the browser goes while its filter, the services and the session
        // are still there.
        browser.reset();
        filter.reset();
        ObjectOps::install(nullptr);
        DemoMainSession::TearDown();
    }

    // Gives up after 20 seconds. The assertion leaves this helper but not the caller, so a test
    // runs on after a timeout with the failure recorded.
    void waitIdle() { ASSERT_TRUE(GuiTest::waitFor([this] { return browser->isIdle(); }, 20000)); }

    // Looks through the direct children by FolderName, because the caption can change, as when it
    // becomes "Tables (busy)". Objects are found by their name in the same way. Returns null when
    // there is no match.
    ObjectNode *child(ObjectNode *parent, const QString &folderName)
    {
        for (const auto &node : parent->children) {
            if (node->data.FolderName == folderName)
                return node.get();
        }
        return nullptr;
    }

    // Opening a folder in the view is what starts its load. The helper waits for that load and
    // hands back the same node, so calls can be nested. It must not be used while a run holds the
    // session, since the browser would not become idle.
    ObjectNode *expand(ObjectNode *node)
    {
        browser->TVObjects->expand(browser->model().indexOf(node));
        waitIdle();
        return node;
    }

    void select(ObjectNode *node)
    {
        browser->TVObjects->setCurrentIndex(browser->model().indexOf(node));
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event is delivered straight to the tree, so the test does not depend on which widget
        // has the focus.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(browser->TVObjects, &event);
    }

    QStringList captions(const ObjectNode *node)
    {
        QStringList list;
        for (const auto &c : node->children)
            list.append(c->data.Caption);
        return list;
    }

    QTemporaryDir dir;
    // Declared after dir because it is initialised from the path of that folder.
    FolderLocations locations{dir.path()};
    std::unique_ptr<TDM_Pref> pref;
    std::unique_ptr<TFrmFilterUsers> filter;
    std::unique_ptr<TFrmObjects> browser;
    QStringList log;
};

} // namespace

TEST_F(ObjectBrowserTest, TablesFolderListsTheDemoTablesAndATableOpensIntoItsFolders)
{
    ObjectNode *tables = child(browser->model().root(), QStringLiteral("Tables"));
    ASSERT_NE(tables, nullptr);
    // The tables are not in the tree until the folder is opened.
    expand(tables);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    const QStringList names = captions(tables);
    EXPECT_TRUE(names.contains(QStringLiteral("EMPLOYEES"))) << qPrintable(names.join(QLatin1Char(',')));
    EXPECT_TRUE(names.contains(QStringLiteral("DEPARTMENTS")));

    ObjectNode *employees = child(tables, QStringLiteral("EMPLOYEES"));
    ASSERT_NE(employees, nullptr);
    EXPECT_EQ(employees->data.ObjectOwner, QStringLiteral("DEMO"));
    expand(employees);
    // The folders of a table appear when the table itself is opened.
    ASSERT_EQ(employees->children.size(), 12u);

    ObjectNode *columns = expand(child(employees, QStringLiteral("Columns")));
    // The caption of a column is the name, three blanks and the type.
    EXPECT_TRUE(captions(columns).contains(QStringLiteral("EMPLOYEE_ID   number(6)")))
        << qPrintable(captions(columns).join(QLatin1Char(',')));
    // A column is a leaf, so the tree must not offer to open it.
    EXPECT_FALSE(columns->children.front()->mayHaveChildren);
    ObjectNode *indexes = expand(child(employees, QStringLiteral("Indexes")));
    EXPECT_FALSE(indexes->children.empty());
}

// Roles and tablespaces load on the worker as every folder does; saving the folders on the Objects
// page of the preferences draws the tree anew.
TEST_F(ObjectBrowserTest, RolesAndTablespacesLoadAndSavedFoldersRedrawTheTree)
{
    ObjectNode *root = browser->model().root();
    ObjectNode *tablespaces = expand(child(root, QStringLiteral("Tablespaces")));
    EXPECT_TRUE(captions(tablespaces).contains(QStringLiteral("USERS"))) << captions(tablespaces).join(u',').toStdString();
    // Nodes carry the kind of their object, which later decides the menu commands open to them.
    EXPECT_EQ(tablespaces->children.front()->data.ObjectType, wjTablespace);
    expand(child(root, QStringLiteral("Roles")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    Q_EMIT pref->objectsSaved();
    // The tree has been built anew, so the folder is looked up from the root again; the node
    // pointers from above are not to be used. Its empty list of children shows that it is back in
    // the unloaded state.
    EXPECT_TRUE(child(browser->model().root(), QStringLiteral("Tablespaces"))->children.empty());
}

TEST_F(ObjectBrowserTest, F5OnAnObjectReloadsItsFolderAndKeepsItExpanded)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    const size_t before = tables->children.size();
    // Made directly on the session, without the browser being told, so the reload alone can bring
    // it into the tree.
    ExecuteSQLCommandDM(QStringLiteral("create table extra_table (id number)"));
    select(child(tables, QStringLiteral("EMPLOYEES")));
    // The selected node is a table, yet F5 reloads the folder around it.
    press(Qt::Key_F5);
    waitIdle();
    // The folder node itself survives the reload and only its children are replaced, which is why
    // tables and its index still work here.
    EXPECT_EQ(tables->children.size(), before + 1);
    EXPECT_TRUE(browser->TVObjects->isExpanded(browser->model().indexOf(tables)));
}

// A folder that was never opened loads only when it opens: an editor's Apply (RefreshObjectType) and
// the menu's Refresh leave it alone, and F5 loads it and leaves it collapsed.
TEST_F(ObjectBrowserTest, ACollapsedFolderReloadsOnlyWhenAskedAndStaysCollapsed)
{
    ObjectNode *tables = child(browser->model().root(), QStringLiteral("Tables"));
    ASSERT_NE(tables, nullptr);
    const QModelIndex index = browser->model().indexOf(tables);
    browser->RefreshObjectType(wjTable);
    waitIdle();
    EXPECT_TRUE(tables->children.empty());
    // The folder is not even marked as loaded, so its next opening still has to fetch the tables.
    EXPECT_FALSE(tables->data.bRefreshed);
    EXPECT_FALSE(browser->TVObjects->isExpanded(index));

    select(tables);
    // The menu's Refresh behaves like an Apply for a folder that has not been loaded, unlike F5
    // below.
    browser->findChild<QAction *>(QStringLiteral("miRefresh"))->trigger();
    waitIdle();
    EXPECT_TRUE(tables->children.empty());

    press(Qt::Key_F5);
    waitIdle();
    EXPECT_FALSE(tables->children.empty());
    EXPECT_FALSE(browser->TVObjects->isExpanded(index));

    // Loaded and collapsed, an Apply still leaves it alone; open, it reloads and stays open.
    ExecuteSQLCommandDM(QStringLiteral("create table apply_made_t (id number)"));
    browser->RefreshObjectType(wjTable);
    waitIdle();
    EXPECT_FALSE(captions(tables).contains(QStringLiteral("APPLY_MADE_T")));
    EXPECT_FALSE(browser->TVObjects->isExpanded(index));
    expand(tables);
    browser->RefreshObjectType(wjTable);
    waitIdle();
    EXPECT_TRUE(captions(tables).contains(QStringLiteral("APPLY_MADE_T")));
    EXPECT_TRUE(browser->TVObjects->isExpanded(index));
}

TEST_F(ObjectBrowserTest, KeysAndDoubleClickReachTheObjectOperations)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    ObjectNode *employees = child(tables, QStringLiteral("EMPLOYEES"));
    select(employees);

    // With no as the answer nothing is dropped, so EMPLOYEES is still there for the keys and
    // clicks that follow.
    answer = mrNo;
    // Shift with Delete asks about a drop with purge; adding Ctrl asks about a plain drop.
    press(Qt::Key_Delete, Qt::ShiftModifier);
    press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList({"Drop table DEMO.EMPLOYEES with purge?", "Drop table DEMO.EMPLOYEES?"}));
    press(Qt::Key_Return);
    for (int choice : {1, 2, 3}) {
        // The preference takes effect at the next double click. Choice 1 queries the table, 2
        // opens it read-only and 3 queries it read-only.
        Preferences().setInteger(QStringLiteral("CBObjectsDblClickForTablesAndViews"), choice);
        Q_EMIT browser->TVObjects->doubleClicked(browser->model().indexOf(employees));
    }
    // The first entry comes from the Return key, the other three from the double clicks.
    EXPECT_EQ(log, QStringList({"open DEMO.EMPLOYEES",
                                "query DEMO.EMPLOYEES", "open DEMO.EMPLOYEES ro", "query DEMO.EMPLOYEES ro"}));
}

TEST_F(ObjectBrowserTest, OwnerChoiceReloadsExpandedFoldersWithOwnerPrefixes)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    ObjectNode *views = child(browser->model().root(), QStringLiteral("Views"));
    ASSERT_NE(views, nullptr);
    // Choosing an owner starts a reload with no further step.
    browser->CBUsersList->setCurrentText(QStringLiteral("<ALL USERS>"));
    waitIdle();
    EXPECT_TRUE(browser->TVObjects->isExpanded(browser->model().indexOf(tables)));
    // Compared with the whole caption, so a DEMO table still shows its bare name when all users
    // are listed.
    EXPECT_TRUE(captions(tables).contains(QStringLiteral("EMPLOYEES")));
    // Views had not been opened, so the change of owner must not load it; mayHaveChildren keeps
    // the folder openable.
    EXPECT_TRUE(views->children.empty());
    EXPECT_TRUE(views->mayHaveChildren);
}

TEST_F(ObjectBrowserTest, RefreshObjectStateFlipsTheIndexedNodes)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    ObjectNode *employees = child(tables, QStringLiteral("EMPLOYEES"));
    // The lower-case names must find the node. The last argument is true for an invalid object,
    // and the result tells whether a node was found.
    EXPECT_TRUE(browser->RefreshObjectState(wjTable, QStringLiteral("demo"), QStringLiteral("employees"), true));
    EXPECT_EQ(employees->data.ObjectState, oswjInvalid);
    EXPECT_TRUE(browser->RefreshObjectState(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), false));
    EXPECT_EQ(employees->data.ObjectState, oswjNormal);
    // The kind is part of the search: a view called EMPLOYEES does not exist, although a table of
    // that name does.
    EXPECT_FALSE(browser->RefreshObjectState(wjView, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), true));
}

TEST_F(ObjectBrowserTest, OpenedObjectsGoToTheTopOfTheRecentFolder)
{
    ObjectNode *recent = child(browser->model().root(), QStringLiteral("Recent objects"));
    ASSERT_NE(recent, nullptr);
    // Added while the folder is still closed; the two calls after the opening must show in the
    // open folder at once.
    browser->AddIntoRecentObjects(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"));
    expand(recent);
    browser->AddIntoRecentObjects(wjTable, QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS"));
    browser->AddIntoRecentObjects(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"));
    // The list goes from EMPLOYEES to DEPARTMENTS, EMPLOYEES and then to EMPLOYEES, DEPARTMENTS: a
    // repeated object moves up and is not listed twice.
    EXPECT_EQ(captions(recent), QStringList({"EMPLOYEES", "DEPARTMENTS"}));
}

TEST_F(ObjectBrowserTest, EnterInTheSearchBoxSelectsTheNextMatchAndKeepsItsChecks)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    ObjectNode *employees = child(tables, QStringLiteral("EMPLOYEES"));
    // Gives the caption of a single selected node, and otherwise a text with the count, which
    // makes a failed comparison readable.
    const auto selectedCaption = [this] {
        const QList<ObjectNode *> selected = browser->selectedNodes();
        return selected.size() == 1 ? selected.first()->data.Caption : QStringLiteral("(%1 selected)").arg(selected.size());
    };
    // While the search ignores case, typed text turns into capitals.
    QTest::keyClicks(browser->ESearch, QStringLiteral("emp_d"));
    EXPECT_EQ(browser->ESearch->text(), QStringLiteral("EMP_D"));
    // The view inside the collapsed folder is not found.
    QTest::keyClick(browser->ESearch, Qt::Key_Return);
    EXPECT_EQ(selectedCaption(), QStringLiteral("(0 selected)"));

    // Opening Views loads its nodes into the tree, which puts them within reach of the search.
    ObjectNode *views = expand(child(browser->model().root(), QStringLiteral("Views")));
    browser->ESearch->setText(QStringLiteral("EMP"));
    QTest::keyClick(browser->ESearch, Qt::Key_Return);
    EXPECT_EQ(selectedCaption(), QStringLiteral("EMPLOYEES"));
    QTest::keyClick(browser->ESearch, Qt::Key_Return);
    // The search goes on from the selected node, so a second Enter leaves EMPLOYEES for the next
    // match. On an empty selection value(0) gives null and the check fails without a crash.
    EXPECT_EQ(browser->selectedNodes().value(0), child(views, QStringLiteral("EMP_DETAILS_VIEW")));
    // From the last match the search starts again at the top.
    QTest::keyClick(browser->ESearch, Qt::Key_Return);
    EXPECT_EQ(browser->selectedNodes().value(0), employees);

    browser->searchBox().mObjSearchCaseSensitive->setChecked(true);
    // The old browser is destroyed before the new one is built, so the check mark can only come
    // back from the stored settings.
    browser.reset();
    browser = std::make_unique<TFrmObjects>(*filter);
    EXPECT_TRUE(browser->searchBox().caseSensitive());
    QTest::keyClicks(browser->ESearch, QStringLiteral("emp"));
    // With case taken into account the typed letters stay as they are.
    EXPECT_EQ(browser->ESearch->text(), QStringLiteral("emp"));
}

TEST_F(ObjectBrowserTest, RightClickAfterASearchOpensTheMenuOfTheNodeUnderThePointer)
{
    ObjectNode *functions = child(browser->model().root(), QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    QTreeView &tree = *browser->TVObjects;
    const QMenu &menu = *browser->menu().PMObjects;
    // The search text below is typed in small letters, so the search has to ignore case to find
    // the Functions folder.
    browser->searchBox().mObjSearchCaseSensitive->setChecked(false);
    const std::vector<std::pair<const char *, std::function<QPoint(const QRect &)>>> spots = {
        {"expand button", [&tree](const QRect &row) { return QPoint(row.left() - tree.indentation() / 2, row.center().y()); }},
        {"caption", [](const QRect &row) { return row.center(); }},
    };
    for (const auto &[spot, pointOn] : spots) {
        SCOPED_TRACE(spot);
        // Both rounds start from the same point, with the folder closed and the search box empty.
        tree.collapse(browser->model().indexOf(functions));
        browser->ESearch->clear();
        // The search stops on the folder, the keys open it.
        QTest::keyClicks(browser->ESearch, QStringLiteral("func"));
        QTest::keyClick(browser->ESearch, Qt::Key_Return);
        ASSERT_EQ(browser->selectedNodes(), QList<ObjectNode *>{functions});
        press(Qt::Key_Right);
        waitIdle();
        // Looked up in every round, after the folder is open, so that the pointer belongs to the
        // nodes now in the tree.
        ObjectNode *function = child(functions, QStringLiteral("GET_DEPARTMENT_NAME"));
        ASSERT_NE(function, nullptr);

        // The rectangle is in viewport coordinates, and so the mouse events go to the viewport and
        // not to the tree.
        const QPoint pointer = pointOn(tree.visualRect(browser->model().indexOf(function)));
        // As on the desktop: the press, the context menu it brings, the release.
        QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::NoModifier, pointer);
        QContextMenuEvent context(QContextMenuEvent::Mouse, pointer, tree.viewport()->mapToGlobal(pointer));
        QApplication::sendEvent(tree.viewport(), &context);
        QTest::mouseRelease(tree.viewport(), Qt::RightButton, Qt::NoModifier, pointer);
        ASSERT_TRUE(GuiTest::waitFor([&menu] { return menu.isVisible(); }));
        // The search had selected the folder; the right click must move the selection to the
        // function, or the menu would act on the wrong node.
        EXPECT_EQ(browser->selectedNodes(), QList<ObjectNode *>{function});
        EXPECT_TRUE(browser->menu().item(QStringLiteral("miOpen"))->isVisible());
        // The menu is closed before the next round, which would otherwise find it already visible.
        browser->menu().PMObjects->close();
        waitIdle();
    }
}

TEST_F(ObjectBrowserTest, DropMenuWritesIntoTheEditor)
{
    ObjectNode *tables = expand(child(browser->model().root(), QStringLiteral("Tables")));
    select(child(tables, QStringLiteral("JOBS")));
    QsciScintilla editor;
    // The expected text uses plain line feeds, so the editor must not insert another line ending.
    editor.setEolMode(QsciScintilla::EolUnix);
    editor.setText(QStringLiteral("begin\n    \nend;"));
    // Lines and columns count from 0: this is the second line, after its four blanks. The inserted
    // loop takes over that indentation on its further lines.
    editor.setCursorPosition(1, 4);
    browser->dropMenu().trigger(editor, QStringLiteral("ObjDDSelectLoop1"));
    // The column list comes from the table selected in the browser, and names are written in small
    // letters, unlike the plain name inserted below.
    EXPECT_EQ(editor.text(), QStringLiteral("begin\n    for c in (select job_id, job_title, min_salary, max_salary from jobs)\n"
                                            "    loop\n    \n    end loop;\nend;"))
        << qPrintable(editor.text());
    editor.clear();
    browser->dropMenu().trigger(editor, QStringLiteral("ObjDDName1"));
    EXPECT_EQ(editor.text(), QStringLiteral("JOBS"));
}

// Adds to the browser fixture what the menu tests need: SQL windows recorded as text, a queue of
// answers to questions, and helpers that select an object and run a menu command on it.
class BrowserMenuTest : public ObjectBrowserTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so that the message handler installed below is the one in
        // force during the test.
        ObjectBrowserTest::SetUp();
        SqlWindows::install(std::make_unique<TextWindows>(windows));
        // Questions are answered from the queue, then with `answer`.
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            // A queued answer is used once. Tests that put one question or give one reply
            // throughout leave the queue empty and set answer.
            return answers.isEmpty() ? answer : answers.takeFirst();
        });
    }

    void TearDown() override
    {
        // The protection level is shared by the whole program and must not leak into the next
        // test.
        ActiveConnectionSettings().ClearSettings();
        SqlWindows::install(nullptr);
        ObjectBrowserTest::TearDown();
    }

    // Opens the folder, finds the object and selects it, which makes it the target of the next
    // trigger().
    ObjectNode *objectIn(const QString &folder, const QString &name)
    {
        ObjectNode *node = child(expand(child(browser->model().root(), folder)), name);
        EXPECT_NE(node, nullptr) << name.toStdString();
        select(node);
        return node;
    }

    void trigger(const char *item)
    {
        // Preparing the popup decides which items are visible for the current selection, so it has
        // to come before the item is looked up. An item hidden for this object fails the test.
        ASSERT_TRUE(browser->menu().PMObjectsPopup());
        QAction *action = browser->menu().item(QString::fromLatin1(item));
        ASSERT_TRUE(action && action->isVisible()) << item;
        // An exception from the command passes through to the caller; the tests of refused and
        // broken commands wait for it.
        action->trigger();
    }

    QStringList statements(const QString &pattern)
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }

    // Filled by TextWindows with the text of each SQL window a command opens.
    QStringList windows;
    QList<int> answers;
};

TEST_F(BrowserMenuTest, NoSelectionOpensNoMenu)
{
    browser->TVObjects->clearSelection();
    // The false result is what trigger() relies on to notice a missing selection.
    EXPECT_FALSE(browser->menu().PMObjectsPopup());
}

TEST_F(BrowserMenuTest, TableMenuAnalyzesDescribesAndCopiesNames)
{
    objectIn(QStringLiteral("Tables"), QStringLiteral("EMPLOYEES"));
    trigger("miAnalyze1");
    EXPECT_EQ(messages.last(), QStringLiteral("Table analyzed"));
    EXPECT_EQ(statements("^analyze").last(), QStringLiteral("analyze table DEMO.EMPLOYEES compute statistics"));

    trigger("miDBMS_metadata1");
    // This item comes with the metadata command just triggered, so it is taken from the menu
    // directly.
    browser->menu().item(QStringLiteral("DDL1"))->trigger();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first().contains(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive)) << windows.first().toStdString();

    ObjectNode *tables = child(browser->model().root(), QStringLiteral("Tables"));
    // Extends the selection to two tables, while the helper select() would replace it.
    browser->TVObjects->selectionModel()->select(browser->model().indexOf(child(tables, QStringLiteral("DEPARTMENTS"))),
                                                 QItemSelectionModel::Select);
    trigger("miCopyTheList");
    // The names come out in tree order, not in the order of selection: EMPLOYEES was selected
    // first but stands second.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("DEPARTMENTS,\r\nEMPLOYEES"));
}

TEST_F(BrowserMenuTest, DisablingATriggerChangesItsPictureInPlace)
{
    // The trailing underscore keeps the name apart from the fixture's method trigger().
    ObjectNode *trigger_ = objectIn(QStringLiteral("Triggers"), QStringLiteral("EMPLOYEES_BIU"));
    const int enabledImage = trigger_->data.ImageIndex;
    trigger("miDisabled");
    // The same node is read before and after the commands, so the change must happen without a
    // reload of the folder.
    EXPECT_EQ(trigger_->data.ObjectState, oswjDisable);
    EXPECT_NE(trigger_->data.ImageIndex, enabledImage);
    EXPECT_EQ(statements("^ALTER TRIGGER").last(), QStringLiteral("ALTER TRIGGER  DEMO.EMPLOYEES_BIU DISABLE"));
    trigger("miEnable");
    EXPECT_EQ(trigger_->data.ObjectState, oswjNormal);
    EXPECT_EQ(trigger_->data.ImageIndex, enabledImage);
}

TEST_F(BrowserMenuTest, DropOfAReferencedTableAsksAboutItsKeysAndKeepsTheNode)
{
    ObjectNode *tables = child(browser->model().root(), QStringLiteral("Tables"));
    objectIn(QStringLiteral("Tables"), QStringLiteral("DEPARTMENTS"));
    // Yes to the drop and no to the question about the foreign keys, which together must leave the
    // table alone.
    answers = {mrYes, mrNo};
    trigger("miDrop");
    EXPECT_EQ(messages, QStringList({"Drop table DEMO.DEPARTMENTS?",
                                     "Unique/primary keys in DEPARTMENTS referenced by foreign keys.\r\n"
                                     "Drop DEPARTMENTS and referencing foreign keys?"}));
    // Looked up again instead of using the earlier pointer, as the node may have been removed.
    EXPECT_NE(child(tables, QStringLiteral("DEPARTMENTS")), nullptr);

    // The refused attempt must leave everything in place for a second one; this time both
    // questions get a yes and the node goes.
    answers = {mrYes, mrYes};
    trigger("miDrop");
    EXPECT_EQ(child(tables, QStringLiteral("DEPARTMENTS")), nullptr);
}

TEST_F(BrowserMenuTest, DropProtectionGuardsEveryDestructiveCommand)
{
    objectIn(QStringLiteral("Tables"), QStringLiteral("EMPLOYEES"));
    // Every question would be answered with yes, so nothing but the protection level can stop
    // these commands.
    answer = mrYes;
    ActiveConnectionSettings().ProtDropCmd = plRefuse;
    for (const char *item : {"miDrop", "miTruncate1", "miDeleteAllRecords"}) {
        messages.clear();
        trigger(item);
        EXPECT_EQ(messages.size(), 1) << item; // the refusal alone, no question
    }
    // The refusal comes before any statement is sent.
    EXPECT_TRUE(statements("^(drop|truncate|delete)").isEmpty());

    ActiveConnectionSettings().ProtDropCmd = plAllow;
    // With the protection lifted the command reaches the server. Its error is shown, with the
    // statement in front, and then thrown.
    EXPECT_THROW(trigger("miTruncate1"), std::exception);
    EXPECT_EQ(messages.last().left(17), QStringLiteral("truncate table DE")); // referenced: the server refuses
    EXPECT_TRUE(messages.last().contains(QStringLiteral("ORA-02266")));
}

TEST_F(BrowserMenuTest, RecompileCountsACompileWithErrorsAsAFailure)
{
    // The semicolon after the final end is missing. Oracle creates such a procedure all the same
    // and marks it invalid.
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure broken is begin null; end"));
    ObjectNode *function = objectIn(QStringLiteral("Procedures"), QStringLiteral("BROKEN"));
    ASSERT_EQ(function->data.ObjectState, oswjInvalid);
    trigger("miRecompile1");
    // The statement itself goes through, but the unit still has errors, so the node must not turn
    // normal.
    EXPECT_EQ(function->data.ObjectState, oswjInvalid);
    EXPECT_EQ(statements("COMPILE").last(), QStringLiteral("ALTER PROCEDURE BROKEN COMPILE"));

    // The source is now complete, but the browser has not been told; the state changes when the
    // recompile looks at the result.
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure broken is begin null; end;"));
    trigger("miRecompile1");
    EXPECT_EQ(function->data.ObjectState, oswjNormal);
}

TEST_F(BrowserMenuTest, FunctionsFolderListsFunctionsWithTheirState)
{
    // The same missing semicolon as above gives one invalid function beside a valid one, and the
    // folder must tell them apart when it loads.
    ExecuteSQLCommandDM(QStringLiteral("create or replace function broken return number is begin return 1; end"));
    ExecuteSQLCommandDM(QStringLiteral("create or replace function fine return number is begin return 1; end;"));
    ObjectNode *folder = expand(child(browser->model().root(), QStringLiteral("Functions")));
    ASSERT_NE(child(folder, QStringLiteral("BROKEN")), nullptr);
    EXPECT_EQ(child(folder, QStringLiteral("BROKEN"))->data.ObjectState, oswjInvalid);
    EXPECT_EQ(child(folder, QStringLiteral("FINE"))->data.ObjectState, oswjNormal);
}

// A folder opened while a run holds the main session waits for the run, shown busy, and fills when
// it ends; its load never makes the GUI thread wait for the session.
using SessionBusyBrowser = ObjectBrowserTest;

TEST_F(SessionBusyBrowser, AFolderOpenedDuringARunShowsBusyAndFillsWhenTheRunEnds)
{
    ObjectNode *tables = child(browser->model().root(), QStringLiteral("Tables"));
    ASSERT_NE(tables, nullptr);
    {
        // Holds the main session until the end of this block, as a long statement in a SQL window
        // would.
        const SessionRunScope run(&dm->OraSessionMain, QStringLiteral("SQL Window - long.sql"));
        // The fixture's expand() would wait for an idle browser, which cannot come before the run
        // ends, so the view is opened directly.
        browser->TVObjects->expand(browser->model().indexOf(tables));
        QCoreApplication::processEvents();
        EXPECT_EQ(tables->data.Caption, QStringLiteral("Tables (busy)"));
        EXPECT_TRUE(tables->children.empty());
        // The waiting load counts as work, which lets waitIdle() below cover the whole time until
        // the folder is filled.
        EXPECT_FALSE(browser->isIdle());
    }
    waitIdle();
    // Only the start is compared, since a loaded folder may carry more after its name.
    EXPECT_EQ(tables->data.Caption.left(6), QStringLiteral("Tables"));
    EXPECT_FALSE(tables->data.Caption.contains(QStringLiteral("busy")));
    EXPECT_TRUE(captions(tables).contains(QStringLiteral("EMPLOYEES")));
    // The folder opened during the run must still be open once its contents arrive.
    EXPECT_TRUE(browser->TVObjects->isExpanded(browser->model().indexOf(tables)));
}

// The commands that may run for minutes on a large object or a unit in use run on a worker with
// Break: the session is held under the command's name meanwhile, and a break ends the command with
// its error shown and the node as it was.
using SessionBusyBrowserCommands = BrowserMenuTest;

TEST_F(SessionBusyBrowserCommands, ALongCommandRunsOnAWorkerAndBreakLeavesTheNodeAsItWas)
{
    // An invalid unit gives the last command a state other than normal that it has to preserve.
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure broken is begin null; end"));
    const struct
    {
        const char *folder;
        const char *name;
        const char *item;
        const char *statement; // the command's statement, as the server sees it
        const char *holder;
    } commands[] = {
        {"Tables", "EMPLOYEES", "miAnalyze1", "^analyze table DEMO\\.EMPLOYEES", "Analyze"},
        {"Tables", "EMPLOYEES", "miTruncate1", "^truncate table DEMO\\.EMPLOYEES", "Truncate"},
        {"Tables", "EMPLOYEES", "miDeleteAllRecords", "^delete from DEMO\\.EMPLOYEES", "Delete all records"},
        {"Triggers", "EMPLOYEES_BIU", "miDisabled", "^ALTER TRIGGER +DEMO\\.EMPLOYEES_BIU DISABLE", "Disable"},
        {"Procedures", "BROKEN", "miRecompile1", "^ALTER PROCEDURE BROKEN COMPILE", "Compile"},
    };
    answer = mrYes;
    for (const auto &command : commands) {
        SCOPED_TRACE(command.item);
        ObjectNode *node = objectIn(QString::fromLatin1(command.folder), QString::fromLatin1(command.name));
        ASSERT_NE(node, nullptr);
        // Taken before the command, because the starting state differs between the objects.
        const TObjectStateWj state = node->data.ObjectState;
        // The statement has to be stalled and the break arranged beforehand, since the trigger
        // below returns only when the command is over.
        StalledCall::stallNext(*database, QString::fromLatin1(command.statement));
        messages.clear();
        bool heldMeanwhile = false;
        StalledCall::breakWhenShown(dm->OraSessionMain, QString::fromLatin1(command.holder), heldMeanwhile);
        // The break ends the command with an exception, which the fixture's trigger() passes on.
        EXPECT_ANY_THROW(trigger(command.item));
        EXPECT_TRUE(heldMeanwhile);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().contains(QStringLiteral("ORA-01013"))) << messages.last().toStdString();
        EXPECT_EQ(node->data.ObjectState, state);
        // The session must be free again after the break, or the next command and every folder
        // load would wait.
        EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
        // Drops a stall that may be left, so the next object loads and runs undisturbed.
        database->responses().clear();
    }
}
