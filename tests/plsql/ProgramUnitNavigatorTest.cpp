/*
 * Tests the routine lists beside the two editors of a program unit window, and the jumps between
 * those lists, the declarations and the two parts of a package. The tests open a unit, change a
 * setting, a text or the search field, and read the result back from the navigator's tree, the
 * carets or the current tab. The fixture's helpers turn a caption into a model index and an index
 * into a mouse click, so the clicks pass through the view itself. The sort order lives in a
 * settings file that outlasts a window, so tests that depend on it write it before they open one.
 */
#include "core/files/SettingsDir.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/navigator/CodeNavigatorPanel.h"
#include "plsql/navigator/CodeNavigatorSettings.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "shell/files/OpenFileWj.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "tests/plsql/ProgramUnitFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

class ProgramUnitNavigatorTest : public ProgramUnitFixture
{
protected:
    void SetUp() override
    {
        ProgramUnitFixture::SetUp();
        // The file carries the sort order from one window to the next, so one left behind by an
        // earlier test would change the tree order in this one.
        QFile::remove(GetIniFileProcWindCodNav());
    }

    void TearDown() override
    {
        QFile::remove(GetIniFileProcWindCodNav());
        ProgramUnitFixture::TearDown();
    }

    // The captions the navigator shows, in tree order, hidden rows left out.
    static QStringList shown(const CodeNavigatorPanel &navigator)
    {
        QStringList captions;
        const QTreeView &view = navigator.TVCodeNavigator();
        for (const int n : navigator.model().tree().treeOrder()) {
            const QModelIndex index = navigator.model().indexOfNode(n);
            // Only the row's own flag counts here: isRowHidden() does not look at the parents, so
            // a child of a hidden row is still listed unless it is hidden itself.
            if (!view.isRowHidden(index.row(), index.parent()))
                captions.append(navigator.model().tree().node(n).Caption);
        }
        return captions;
    }

    // Takes the first match in tree order, whatever its letter case, and finds hidden rows too.
    // With no match the index is invalid, so isValid() tells whether a routine is in the tree.
    static QModelIndex nodeNamed(const CodeNavigatorPanel &navigator, const QString &caption)
    {
        const CodeNavigatorTree &tree = navigator.model().tree();
        for (const int n : tree.treeOrder()) {
            if (tree.node(n).Caption.compare(caption, Qt::CaseInsensitive) == 0)
                return navigator.model().indexOfNode(n);
        }
        return {};
    }

    static void click(CodeNavigatorPanel &navigator, const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeView &view = navigator.TVCodeNavigator();
        // visualRect() is relative to the viewport, so a row scrolled out of sight would give a
        // point outside it and the click would miss.
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), button, {}, view.visualRect(index).center());
    }

    // Looks the action up by its object name, not its caption, and searches submenus as well. An
    // unknown name gives null, so an action renamed in the menu must be renamed in these tests
    // too.
    static QAction *menuItem(const QMenu &menu, const char *name)
    {
        return menu.findChild<QAction *>(QString::fromLatin1(name));
    }
};

TEST_F(ProgramUnitNavigatorTest, TheBodysRoutinesAreListedAndTheSortOrderOutlivesTheWindow)
{
    TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
    window.PageControl1().setCurrentIndex(1);
    // Navigators are numbered from 1, tabs from 0: navigator 2 belongs to the body on tab index 1.
    CodeNavigatorPanel &body = window.codeNavigator(2);
    ASSERT_TRUE(window.GetActiveCodeNavigatorVisible());
    // The pattern is anchored at both ends, so the count of three depends neither on the sort
    // order nor on other captions that merely contain one of these names.
    const QStringList routines = shown(body).filter(QRegularExpression("^(get_salary|raise_salary|hire)$",
                                                                        QRegularExpression::CaseInsensitiveOption));
    EXPECT_EQ(routines.size(), 3) << shown(body).join(u' ').toStdString();

    menuItem(body.PMCodeNav(), "miCNSortAsc")->trigger();
    EXPECT_EQ(ReadCodeNavigatorSort(), cnsAsc);
    // The order was picked in the body's menu but is checked on the specification's list, since
    // both navigators of a window follow one order.
    QStringList sorted = shown(window.codeNavigator(1));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << sorted.join(u' ').toStdString();
    // The same order again writes nothing.
    QFile::remove(GetIniFileProcWindCodNav());
    menuItem(body.PMCodeNavigator(), "miCodeNavigatorSortAsc")->trigger();
    EXPECT_FALSE(QFile::exists(GetIniFileProcWindCodNav()));
    // The file was removed for the check above, so it is written again; otherwise the reopened
    // window would find no stored order.
    WriteCodeNavigatorSort(cnsAsc);

    window.RemoveCloseCheck();
    // The pointer turns null once the window is destroyed. The wait matters because open() hands
    // back a window that already shows the unit, and then no new window would read the stored
    // order.
    QPointer<QObject> closing(&window);
    qobject_cast<QMdiSubWindow *>(window.parentWidget())->close();
    ASSERT_TRUE(GuiTest::waitForDeletion(closing));
    TFrmProcWindow &reopened = open(wjPackage, "DEMO", "EMP_PKG");
    EXPECT_EQ(reopened.codeNavigatorSort(), cnsAsc);
    EXPECT_TRUE(menuItem(reopened.codeNavigator(2).PMCodeNav(), "miCNSortAsc")->isChecked());
    sorted = shown(reopened.codeNavigator(1));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));

    // Units other than packages and types show no navigator; the editor menu brings it.
    TFrmProcWindow &function = open(wjFunction, "DEMO", "GET_DEPARTMENT_NAME");
    EXPECT_FALSE(function.GetActiveCodeNavigatorVisible());
    EditorContextMenu &menu = function.PMForText();
    menu.PMForTextPopup(function.SynMemo1(), 0);
    QAction *show = menu.item("miShowCodeNavigator");
    EXPECT_TRUE(show->isVisible());
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    EXPECT_TRUE(function.GetActiveCodeNavigatorVisible());
}

// Both navigators take the tree-view preferences: the font and the background.
TEST_F(ProgramUnitNavigatorTest, BothNavigatorsTakeTheTreeViewPreferences)
{
    // Set before the window opens, so this covers what the navigators take over when they are
    // built, not a change made while they are on screen.
    Preferences().setFontSetting(QStringLiteral("TreeViewDemoFont"), {QStringLiteral("DejaVu Serif"), 0, 13, true});
    TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
    for (const int tab : {1, 2}) {
        const QTreeView &tree = window.codeNavigator(tab).TVCodeNavigator();
        EXPECT_EQ(tree.font().family(), QStringLiteral("DejaVu Serif")) << tab;
        EXPECT_TRUE(tree.font().bold()) << tab;
        EXPECT_EQ(tree.palette().color(QPalette::Base), Preferences().color(QStringLiteral("PanelBrowserBackgroundColor"))) << tab;
    }
}

TEST_F(ProgramUnitNavigatorTest, TheSearchFiltersAndTheNodeMenuTestsTheRoutine)
{
    TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
    window.PageControl1().setCurrentIndex(1);
    CodeNavigatorPanel &body = window.codeNavigator(2);
    QLineEdit &search = body.ECodeNavigatorSearch();
    // The search field drops quotes as they are typed, which leaves "ra". Of the three routines
    // only raise_salary contains it; get_salary has "ala" but no "ra".
    QTest::keyClicks(&search, "r'a\"");
    EXPECT_EQ(search.text(), "ra");
    EXPECT_EQ(shown(body), QStringList({"raise_salary"}));
    EXPECT_TRUE(body.haveInvisibleNodes());

    // The right click picks the node that the menu's commands act on. The menu must not block, as
    // the test goes on while it is open, then hides it and triggers the action directly.
    click(body, nodeNamed(body, "raise_salary"), Qt::RightButton);
    ASSERT_TRUE(body.PMCodeNavigator().isVisible());
    body.PMCodeNavigator().hide();
    menuItem(body.PMCodeNavigator(), "CodeNavigatorTest")->trigger();
    auto *test = dynamic_cast<TFrmTestWindow *>(main->activeTaskWindow());
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->SMSQLWinEditor().text().contains("emp_pkg.raise_salary", Qt::CaseInsensitive))
        << test->SMSQLWinEditor().text().toStdString();

    search.clear();
    EXPECT_FALSE(body.haveInvisibleNodes());
    EXPECT_GE(shown(body).size(), 3);
}

// Ctrl+click on a routine's name after PROCEDURE or FUNCTION jumps to its declaration on the other tab,
// from the specification to the body and back.
TEST_F(ProgramUnitNavigatorTest, CtrlClickOnADeclarationGoesToTheOtherPart)
{
    TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
    window.show();
    window.SynMemo1().setText("create or replace package p is\n  function GET_X return number;\nend;");
    // The name is spelled Get_X here and GET_X in the specification, so the jump has to ignore
    // case. Another routine stands in front of it, so landing on the first routine would not pass.
    window.SynMemo2().setText("create or replace package body p is\n  procedure other is begin null; end;\n"
                              "  function Get_X return number is begin return 1; end;\nend;");
    const auto ctrlClick = [&window](SyntaxEditor &editor, const QString &text) {
        window.showEditor(editor);
        // The editor has to be laid out before Scintilla is asked for pixel positions.
        QApplication::processEvents();
        // One character past the start of the name, so the click falls inside the word and not on
        // its edge. Scintilla counts in bytes, hence the conversion from a character offset.
        const long position = positionFromCharOffset(editor, int(editor.text().indexOf(text)) + 1);
        const QPoint point(int(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)),
                           int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position)) + 2);
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    };
    ctrlClick(window.SynMemo1(), QStringLiteral("GET_X"));
    EXPECT_EQ(window.PageControl1().currentIndex(), 1);
    // The caret goes to the keyword in front of the name, not to the name that was clicked.
    EXPECT_EQ(window.SynMemo2().caretOffset(), window.SynMemo2().text().indexOf("function Get_X"));
    ctrlClick(window.SynMemo2(), QStringLiteral("Get_X"));
    EXPECT_EQ(window.PageControl1().currentIndex(), 0);
    EXPECT_EQ(window.SynMemo1().caretOffset(), window.SynMemo1().text().indexOf("function GET_X"));
}

TEST_F(ProgramUnitNavigatorTest, ClicksJumpToDeclarationsAndTheSpecificationLeadsToTheBody)
{
    TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
    window.SynMemo1().setText("create or replace package p is\n  function GET_X return number;\nend;");
    window.SynMemo2().setText("create or replace package body p is\n  procedure other is begin null; end;\n"
                              "  function Get_X return number is begin return 1; end;\nend;");
    CodeNavigatorPanel &specification = window.codeNavigator(1);
    CodeNavigatorPanel &body = window.codeNavigator(2);
    // The texts were replaced after the window had loaded the package, so both trees are rebuilt
    // before nodes are looked up in them.
    specification.RefreshCodeNavigator(true);
    body.RefreshCodeNavigator(true);
    window.PageControl1().setCurrentIndex(0);

    click(specification, nodeNamed(specification, "GET_X"));
    EXPECT_EQ(window.SynMemo1().caretOffset(), window.SynMemo1().text().indexOf("function GET_X"));
    QTest::mouseDClick(specification.TVCodeNavigator().viewport(), Qt::LeftButton, {},
                       specification.TVCodeNavigator().visualRect(nodeNamed(specification, "GET_X")).center());
    EXPECT_EQ(window.PageControl1().currentIndex(), 1);
    EXPECT_EQ(window.SynMemo2().caretOffset(), window.SynMemo2().text().indexOf("function Get_X"));

    // Lines inserted since the last refresh: the click rebuilds first and still lands on the routine.
    window.SynMemo2().insertAt("-- one\n-- two\n", 0, 0);
    click(body, nodeNamed(body, "other"));
    EXPECT_EQ(window.SynMemo2().caretOffset(), window.SynMemo2().text().indexOf("procedure other"));
    const QString stable = body.fingerprint();
    // A blank in front shifts the routines by one character but changes none of them, so the
    // fingerprint has to stay the same.
    window.SynMemo2().insertAt(" ", 0, 0);
    body.RefreshCodeNavigator(false);
    EXPECT_EQ(body.fingerprint(), stable);

    // An edit within the second after a refresh still reaches the tree when that second ends.
    window.SynMemo2().insertAt("  procedure added is begin null; end;\n", 3, 0);
    EXPECT_FALSE(nodeNamed(body, "added").isValid());
    EXPECT_TRUE(GuiTest::waitFor([&] { return nodeNamed(body, "added").isValid(); }, 3000));
}

} // namespace

// A package opened from its file lists both parts at once in every sort order; the sorted order
// used to sort the first tab's empty tree and show nothing until the next edit.
TEST_F(ProgramUnitNavigatorTest, APackageFileOpensWithBothNavigatorsFilledInEverySortOrder)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("pkg.pck"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // b is declared before a in both parts, so declaration order and ascending order differ: b, a
    // against a, b. Descending order gives b, a again.
    file.write("create or replace package pkg is\r\n  procedure b;\r\n  procedure a;\r\nend;\r\n/\r\n"
               "create or replace package body pkg is\r\n  procedure b is begin null; end;\r\n"
               "  procedure a is begin null; end;\r\nend;\r\n/\r\n");
    file.close();
    for (const TCodeNavigatorSort order : {cnsNone, cnsAsc, cnsDesc}) {
        WriteCodeNavigatorSort(order);
        OpenFileWj(fileName);
        TFrmProcWindow &window = activeWindow();
        ASSERT_TRUE(window.bodyTabVisible());
        const QStringList expected = order == cnsDesc ? QStringList{"b", "a"} : order == cnsAsc ? QStringList{"a", "b"} : QStringList{"b", "a"};
        // The result is not checked here: after a timeout the comparisons below still run and show
        // which list is wrong.
        GuiTest::waitFor([&] { return shown(window.codeNavigator(1)).size() == 2 && shown(window.codeNavigator(2)).size() == 2; }, 3000);
        EXPECT_EQ(shown(window.codeNavigator(1)), expected) << int(order);
        EXPECT_EQ(shown(window.codeNavigator(2)), expected) << int(order);
        window.RemoveCloseCheck();
        QPointer<QObject> closing(&window);
        qobject_cast<QMdiSubWindow *>(window.parentWidget())->close();
        // The window has to be gone before the next round, so that activeWindow() is one that
        // opened with the next sort order.
        ASSERT_TRUE(GuiTest::waitForDeletion(closing));
    }
}
