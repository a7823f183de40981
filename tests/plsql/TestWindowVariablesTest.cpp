#include "plsql/testwindow/WatchListModel.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "tests/plsql/TestWindowDebugFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

namespace {

// Variables in the editors of a test window stopped on Demo: hover hints, the editor menu and the
// set-value panel, as a user reaches them.
class TestWindowVariablesTest : public TestWindowDebugFixture
{
protected:
    static QPoint pointOf(SyntaxEditor &editor, int line, int column)
    {
        const long position = editor.positionFromLineIndex(line, column);
        // Scintilla gives the top left pixel of the character, so the small offsets move the point
        // inside it, clear of its neighbour and of the line above.
        return {int(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)) + 2,
                int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)) + 4};
    }

    // The hint the mouse resting there shows once the value came; empty when none.
    QString hover(TFrmTestWindow &window, SyntaxEditor &editor, int line, int column, bool leaveAtOnce = false)
    {
        // A hint left by an earlier call would be read as the answer to this one, so it is taken
        // down and its disappearance awaited first.
        QToolTip::hideText();
        GuiTest::waitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint point = pointOf(editor, line, column);
        QHelpEvent help(QEvent::ToolTip, point, editor.viewport()->mapToGlobal(point));
        QApplication::sendEvent(editor.viewport(), &help);
        // The leave event goes out before settle, so the value arrives when the mouse is already
        // gone and must not open a hint.
        if (leaveAtOnce) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(editor.viewport(), &leave);
        }
        settle(window);
        QCoreApplication::processEvents();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The editor menu as it opens with the caret on that place.
    QAction &menuItem(TFrmTestWindow &window, SyntaxEditor &editor, int line, int column, const char *name)
    {
        // The caret has to be in place before the popup is prepared, because the items are set up
        // for that place. The returned action reflects this call; a later call for another place
        // can change its visibility.
        editor.setCursorPosition(line, column);
        window.PMForText().PMForTextPopup(editor, -1);
        return *window.PMForText().item(QString::fromLatin1(name));
    }

    static QStringList watchNames(TFrmTestWindow &window)
    {
        QStringList names;
        for (const TestWatchRow &row : window.watches())
            names << row.VarName + u'=' + row.VarValue;
        return names;
    }
};

} // namespace

TEST_F(TestWindowVariablesTest, HoveringAStoppedRunsVariableShowsItsValueAndTheMenuSetsIt)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("declare n number := 1;\n"
                                                           "begin n := n + 1;\n"
                                                           "dbms_output.put_line(n); end;"));
    window.show();
    window.dbmsOutputEnabled().setChecked(true);
    SyntaxEditor &script = window.SMSQLWinEditor();
    // Called for its effect only: it prepares the menu with the caret on n, so the check of the
    // other item has a defined state.
    menuItem(window, script, 1, 6, "miView");
    EXPECT_FALSE(window.PMForText().item("miSetVariable")->isVisible()) << "no run, no variables";
    EXPECT_EQ(hover(window, script, 1, 6), QString()) << "no run, no hint";

    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    if (window.currentDebugLine() == 0)
        press(window, QKeySequence(Qt::Key_F12));
    ASSERT_EQ(window.currentDebugLine(), 1);
    EXPECT_EQ(hover(window, script, 1, 6), QStringLiteral(" n = 1"));
    EXPECT_EQ(hover(window, script, 1, 1), QString()) << "a keyword";
    EXPECT_EQ(hover(window, script, 1, 6, true), QString()) << "the mouse left before the value came";

    QAction &set = menuItem(window, script, 1, 6, "miSetVariable");
    ASSERT_TRUE(set.isVisible());
    EXPECT_TRUE(window.PMForText().item("miAddVariableToWatches")->isVisible());
    EXPECT_FALSE(window.PMForText().item("miRemoveVariableFromWatches")->isVisible());
    set.trigger();
    QFrame &panel = window.setVariablePanel();
    ASSERT_TRUE(panel.isVisible());
    auto *edit = panel.findChild<QLineEdit *>(QStringLiteral("ENewValue"));
    QTest::keyClicks(edit, "41");
    QTest::keyClick(edit, Qt::Key_Return);
    settle(window);
    EXPECT_FALSE(panel.isVisible());

    // The same variable is added twice on purpose: duplicates are accepted, and both rows must
    // read the assigned 41 and not the initial 1.
    menuItem(window, script, 1, 6, "miAddVariableToWatches").trigger();
    settle(window);
    menuItem(window, script, 1, 6, "miAddVariableToWatches").trigger();
    settle(window);
    EXPECT_EQ(watchNames(window), QStringList({"n=41", "n=41"})) << "the assignment took place";
    QAction &remove = menuItem(window, script, 1, 6, "miRemoveVariableFromWatches");
    ASSERT_TRUE(remove.isVisible());
    remove.trigger();
    EXPECT_EQ(window.watches().size(), 1u) << "only the first of two rows of that name";

    // The run was still stopped before n := n + 1, so it goes on with 41 and prints 42. Without
    // the panel's assignment it would print 2.
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_TRUE(window.outputEditor().text().contains(QStringLiteral("42"))) << window.outputEditor().text().toStdString();
}

TEST_F(TestWindowVariablesTest, HintsNameAPackageVariableWholeAndAnElementWithItsIndex)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("declare\n"
                                                           "  type t_list is table of varchar2(20) index by pls_integer;\n"
                                                           "  v t_list;\n"
                                                           "  i pls_integer := 2;\n"
                                                           "begin\n"
                                                           "  v(1) := 'one'; v(2) := 'two';\n"
                                                           "  dbms_output.put_line(payroll_pkg.g_currency || v(i));\n"
                                                           "end;"));
    window.show();
    SyntaxEditor &script = window.SMSQLWinEditor();
    clickGutter(script, 6);
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_EQ(window.currentDebugLine(), 6) << messages.join(u'\n').toStdString();
    // The whole dotted name is asked; Demo reads a package's variables only on its own unit page.
    EXPECT_TRUE(hover(window, script, 6, 36).startsWith(QStringLiteral(" payroll_pkg.g_currency = ")));
    // Column 49 is the v before the parenthesis. The hint takes the index along and resolves it: i
    // is 2, so v(i) reads v(2), which is 'two'.
    EXPECT_EQ(hover(window, script, 6, 49), QStringLiteral(" v(i) = two"));
}
