/*
 * Drives the scheduler's window editor and window group editor through clicks and typing. Both
 * edit the same membership from opposite sides: a window ticks the groups it is in, a group ticks
 * its windows. Pending changes are read as text in SQL mode, and applied ones are read back from
 * the dictionary views. SQL mode is a switch, so a test clicks bSQLMode a second time before it
 * goes on editing.
 */
#include "editors/scheduler/SchedulerMemberList.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window_group.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"

#include <QComboBox>
#include "tests/editors/SchedulerEditorFixture.h"

namespace {

class WindowEditorsTest : public SchedulerEditorFixture
{
protected:
    // The base set-up runs first because the block below needs its connection. NIGHT_GROUP is
    // created without members, so a member found in it later was put there by a test.
    void SetUp() override
    {
        SchedulerEditorFixture::SetUp();
        ExecuteSQLCommandDM(QStringLiteral("begin\n"
                                           "  dbms_scheduler.create_window(window_name => 'DAY_WINDOW', resource_plan => null,\n"
                                           "    repeat_interval => 'FREQ=DAILY;BYHOUR=8', duration => '+000 08:00:00');\n"
                                           "  dbms_scheduler.create_window_group('NIGHT_GROUP');\n"
                                           "end;"));
    }

    // Ticks or unticks the row of `name` in a membership list, as a click on its box.
    static void toggle(SchedulerMemberList &list, const QString &name)
    {
        // Column 0 holds the box and column 1 the name. A click flips the box, so a second call
        // for the same name takes the first one back.
        DataGrid &grid = list.grid();
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.model()->index(row, 1).data().toString() == name) {
                // visualRect() is in viewport coordinates, which is why the viewport and not the
                // grid gets the click.
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
                return;
            }
        ADD_FAILURE() << "no row " << qPrintable(name);
    }

    // Member names come back sorted and joined by commas, so the order in which they were added
    // does not matter. The group is compared as given and must be in the dictionary's upper case.
    QString membersOf(const QString &group)
    {
        return SelectSQLCommandDM(QStringLiteral("select listagg(window_name, ',') within group (order by window_name) "
                                                 "from all_scheduler_wingroup_members where window_group_name = '%1'")
                                      .arg(group));
    }
};

TEST_F(WindowEditorsTest, AWindowJoinsAGroupAndKeepsItsOwnTiming)
{
    auto &editor = open<TFrmEditorDBMS_Scheduler_Window>(wjWindow, QString(), QStringLiteral("NIGHT_WINDOW"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    RecordView &grid = editor.grid();
    EXPECT_EQ(value(grid, "DURATION"), QStringLiteral("+000 06:00:00"));
    // The repeat interval is shown in parts: FREQ=DAILY;BYHOUR=22 fills Frequency with DAILY and
    // ByHour with 22.
    EXPECT_EQ(value(grid, "Frequency"), QStringLiteral("DAILY"));
    EXPECT_EQ(value(grid, "ByHour"), QStringLiteral("22"));

    // Unchanged, SQL mode shows the create call with the window's own interval.
    click(editor, "bSQLMode");
    const QString ddl = editor.activeEditor()->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("repeat_interval => 'FREQ=DAILY;BYHOUR=22',"))) << qPrintable(ddl);
    // A window with an interval of its own must not name a schedule as well.
    EXPECT_FALSE(ddl.contains(QStringLiteral("schedule_name"))) << qPrintable(ddl);
    click(editor, "bSQLMode");

    toggle(editor.groups(), QStringLiteral("NIGHT_GROUP"));
    // Emptying the comment has to reach the database as null, which the query below turns into
    // '-'.
    typeInto(grid, "COMMENTS", QString());
    // The list shows "Hight" and stores HIGH.
    QTableView &lines = grid.table();
    lines.setCurrentIndex(grid.indexOfField(fieldOf(grid, "WINDOW_PRIORITY")));
    // The combo box exists only while the cell is being edited, so F2 opens it before it is looked
    // up in the viewport.
    QTest::keyClick(&lines, Qt::Key_F2);
    auto *priority = lines.viewport()->findChild<QComboBox *>();
    ASSERT_NE(priority, nullptr);
    priority->setCurrentIndex(priority->findText(QStringLiteral("Hight")));
    // Moving to another line ends the edit and stores the choice; only then can the value be read.
    lines.setCurrentIndex(grid.indexOfField(fieldOf(grid, "DURATION")));
    EXPECT_EQ(value(grid, "WINDOW_PRIORITY"), QStringLiteral("HIGH"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(membersOf(QStringLiteral("NIGHT_GROUP")), QStringLiteral("NIGHT_WINDOW"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select nvl(comments, '-') || ' ' || window_priority from all_scheduler_windows "
                                                "where window_name = 'NIGHT_WINDOW'")),
              QStringLiteral("- HIGH"));

    // A window names no owner of its own: its calls name it bare unless the preference asks for owners.
    toggle(editor.groups(), QStringLiteral("NIGHT_GROUP"));
    click(editor, "bSQLMode");
    // The membership is stored by now, so the second toggle asks for its removal.
    EXPECT_TRUE(editor.activeEditor()->text().contains(QStringLiteral(
        "remove_window_group_member(group_name => 'NIGHT_GROUP', window_list => 'NIGHT_WINDOW');")))
        << qPrintable(editor.activeEditor()->text());
    click(editor, "bSQLMode");
}

TEST_F(WindowEditorsTest, ANewGroupWithItsWindowsAndItsChanges)
{
    auto &editor = open<TFrmEditorDBMS_Scheduler_Window_group>(wjWindows_Group, QString(), QString(), true);
    // Typed in lower case, the name is stored as WG_NIGHT, which the later queries ask for.
    typeInto(editor.grid(), "WINDOW_GROUP_NAME", QStringLiteral("wg_night"));
    toggle(editor.windows(), QStringLiteral("NIGHT_WINDOW"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(membersOf(QStringLiteral("WG_NIGHT")), QStringLiteral("NIGHT_WINDOW"));
    // After the first apply the editor holds an existing group, so later edits become changes and
    // not another create.
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_EQ(browserCalls.value(0), QStringLiteral("refresh WINDOWS GROUP"));

    // One remove call, then one add call naming both new windows.
    toggle(editor.windows(), QStringLiteral("NIGHT_WINDOW"));
    click(editor, "bSQLMode");
    // The whole text is compared, so any extra call for an unchanged window would fail here.
    EXPECT_EQ(editor.activeEditor()->text(),
              QStringLiteral("begin\r\n  sys.dbms_scheduler.remove_window_group_member(group_name => 'SYS.WG_NIGHT', "
                             "window_list => 'NIGHT_WINDOW');\r\nend;\r\n/\r\n"));
    click(editor, "bSQLMode");
    // Ticking NIGHT_WINDOW again takes back the untick, which was never applied; DAY_WINDOW is
    // then the only membership the database lacks.
    toggle(editor.windows(), QStringLiteral("NIGHT_WINDOW"));
    toggle(editor.windows(), QStringLiteral("DAY_WINDOW"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(membersOf(QStringLiteral("WG_NIGHT")), QStringLiteral("DAY_WINDOW,NIGHT_WINDOW"));
}

} // namespace
