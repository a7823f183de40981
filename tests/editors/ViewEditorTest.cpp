/*
 * Drives the view editor window through its own widgets, against views of the DEMO schema. A test
 * opens an editor, edits a grid cell, box or text, and compares the SQL panel, the grids or the
 * preferences file with the expected state. Edits made in the window reach the database when
 * bApply is clicked, so tests that check stored results click it and then read the reloaded grids.
 * Loading has to be finished by waitForLoad() after each opening, apply or refresh before a widget
 * is read. The fixture's message list has to be empty after an apply, which is how a failed
 * statement shows up.
 */
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "editors/view/TFrmEditorView.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/EditorWidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>

namespace {

class ViewEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        // An empty registration takes the place of the one for wjView before the base fixture goes
        // down.
        RegisterObjectEditor(wjView, {});
        EditorFixture::TearDown();
    }

    // Opens an existing view of DEMO and returns its editor once loading is over. The name is
    // passed as SQL would write it, so one with lower case or blanks carries its double quotes, as
    // "Broken v" does. The window stays the owner of the editor; the reference must not be used
    // after the editor or the main window is closed.
    TFrmEditorView &open(const QString &name)
    {
        ObjectOps::get().OpenObjectEditor(wjView, QStringLiteral("DEMO"), name, {}, false, false, {});
        auto &editor = activeEditor<TFrmEditorView>();
        waitForLoad(editor);
        return editor;
    }

    // The grid's cell of `field` in the row whose first shown field is `key`, as a user sees it.
    static QModelIndex cellOf(DataGrid &grid, const QString &keyField, const QString &key, const QString &field)
    {
        // Model columns are addressed by the field's index in the data set, so the grid's model
        // must keep its columns in field order.
        DataSet &table = *grid.dataSet();
        const int keyColumn = table.fieldByName(keyField).index();
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            if (grid.model()->index(row, keyColumn).data().toString() == key)
                return grid.model()->index(row, table.fieldByName(field).index());
        }
        // Without a matching row the index is invalid and its data() reads as empty text. A caller
        // comparing texts then fails on the comparison instead of crashing; setData() needs the
        // isValid() check first.
        return {};
    }

};

} // namespace

TEST_F(ViewEditorTest, AColumnCommentAppliedIsThereAfterRefresh)
{
    TFrmEditorView &editor = open(QStringLiteral("EMP_DETAILS_VIEW"));
    DataGrid &columns = child<DataGrid>(editor, "DBGridColumns");
    ASSERT_GT(columns.model()->rowCount(), 5);
    // isVisibleTo() asks whether the grid would show if the editor did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(child<DataGrid>(editor, "DBGridErr1").isVisibleTo(&editor));
    // Unchanged: the whole CREATE script.
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE OR REPLACE VIEW EMP_DETAILS_VIEW\r\n  AS\r\n")));
    const QModelIndex comment = cellOf(columns, QStringLiteral("COLUMN_NAME"), QStringLiteral("JOB_TITLE"), QStringLiteral("COMMENTS"));
    ASSERT_TRUE(comment.isValid());
    ASSERT_TRUE(columns.model()->setData(comment, QStringLiteral("The job's title")));
    // An edited comment alone replaces the whole CREATE script with just the statement needed. The
    // quote inside the text is doubled: The job's title becomes 'The job''s title'.
    EXPECT_EQ(sqlPanelOf(editor), QStringLiteral("-- Add comments to the columns\r\ncomment on column EMP_DETAILS_VIEW.JOB_TITLE\r\n"
                                               "  is 'The job''s title';\r\n\r\n"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    click(editor, "bRefresh");
    waitForLoad(editor);
    // The cell is looked up again because the earlier index belongs to the rows as they were
    // before the reload.
    EXPECT_EQ(cellOf(columns, QStringLiteral("COLUMN_NAME"), QStringLiteral("JOB_TITLE"), QStringLiteral("COMMENTS")).data().toString(),
              QStringLiteral("The job's title"));
    // With the comment stored nothing is pending any more, so the panel is back to the CREATE
    // script.
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE OR REPLACE VIEW")));
}

// A column that selects a NOT NULL table column as it stands is NOT NULL in the view, as Oracle derives
// it; an expression and an outer join's column are nullable.
TEST_F(ViewEditorTest, ColumnsShowTheNullabilityOfWhatTheySelect)
{
    // LAST_NAME and EMAIL come from employees, the side of the left join that keeps its rows, and
    // are still expected as nullable here.
    ExecuteSQLCommandDM(QStringLiteral("create or replace view staff_mails as select last_name, upper(email) mail, email, commission_pct, "
                                       "d.department_name from employees e left join departments d on d.department_id = e.department_id "
                                       "where d.department_id = 10"));
    // The same four columns without the join: LAST_NAME and EMAIL turn from Y to N, while
    // upper(email) and COMMISSION_PCT stay Y.
    ExecuteSQLCommandDM(QStringLiteral("create or replace view staff_names as select last_name, upper(email) mail, email, commission_pct "
                                       "from employees"));
    const struct
    {
        const char *view;
        QStringList nullable; // LAST_NAME, MAIL, EMAIL, COMMISSION_PCT
    } cases[] = {{"STAFF_NAMES", {"N", "Y", "N", "Y"}}, {"STAFF_MAILS", {"Y", "Y", "Y", "Y"}}};
    const QStringList names = {QStringLiteral("LAST_NAME"), QStringLiteral("MAIL"), QStringLiteral("EMAIL"), QStringLiteral("COMMISSION_PCT")};
    for (const auto &c : cases) {
        TFrmEditorView &editor = open(QString::fromLatin1(c.view));
        DataGrid &columns = child<DataGrid>(editor, "DBGridColumns");
        QStringList shown;
        for (const QString &name : names)
            shown << cellOf(columns, QStringLiteral("COLUMN_NAME"), name, QStringLiteral("NULLABLE")).data().toString();
        // A column missing from the grid adds an empty string to the list, so it fails here too.
        EXPECT_EQ(shown, c.nullable) << c.view;
    }
}

TEST_F(ViewEditorTest, AViewWithErrorsOpensWithItsErrorList)
{
    // FORCE makes Oracle store the view although its table does not exist, which leaves an invalid
    // view with compile errors to show.
    ExecuteSQLCommandDM(QStringLiteral("create or replace force view \"Broken v\" as select missing_column from no_such_table"));
    TFrmEditorView &editor = open(QStringLiteral("\"Broken v\""));
    const DataGrid &errors = child<DataGrid>(editor, "DBGridErr1");
    EXPECT_TRUE(errors.isVisibleTo(&editor));
    EXPECT_GT(errors.model()->rowCount(), 0);
    // Force is no change of the stored text: the panel still shows the CREATE.
    QTest::mouseClick(&child<QCheckBox>(editor, "CBForce"), Qt::LeftButton, {}, QPoint(5, 5));
    // The tick changes the head to CREATE OR REPLACE FORCE VIEW, yet the panel does not switch to
    // a change script.
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE OR REPLACE FORCE VIEW \"Broken v\"\r\n")));
    // A fixed query applies; the list goes with the errors.
    child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select job_id from jobs;"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(errors.isVisibleTo(&editor));
}

// The setting is followed from the click to the file, into a second main window and back to
// unticked. The inner block ends the life of the first editor's references before that main window
// is destroyed.
TEST_F(ViewEditorTest, TheColumnListBoxIsKeptAcrossARestart)
{
    {
        TFrmEditorView &editor = open(QStringLiteral("EMP_DETAILS_VIEW"));
        QCheckBox &box = child<QCheckBox>(editor, "CBAddFieldsListIntoViewScript");
        EXPECT_FALSE(box.isChecked());
        // The click goes near the left edge, where the box is drawn, since the middle of a wide
        // check box can miss both box and label.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(child<SyntaxEditor>(editor, "SMQueryHead").text().contains(QStringLiteral("  (EMPLOYEE_ID, FIRST_NAME, ")));
        // Ticking the box changed the head text, so the close check is removed before closing an
        // editor with an unapplied difference.
        editor.RemoveCloseCheck();
        editor.close();
    }
    // The file is read afresh from disk and not through Preferences(), which proves that the value
    // was written and not just held in memory.
    EXPECT_EQ(IniFile::load(GetPreferencesFileName()).value(QStringLiteral("ViewEditor"),
                                                            QStringLiteral("ViewEditor_CBAddFieldsListIntoViewScript")),
              QStringLiteral("1"));
    // Another program run: a new main window and store, reading the same file.
    main.reset();
    // The store has to be loaded before the new main window is built, so that the window and its
    // editors start from the file's values.
    Preferences().load(GetPreferencesFileName());
    main = std::make_unique<TFrmMain>();
    main->show();
    TFrmEditorView &editor = open(QStringLiteral("EMP_DETAILS_VIEW"));
    EXPECT_TRUE(child<QCheckBox>(editor, "CBAddFieldsListIntoViewScript").isChecked());
    EXPECT_TRUE(child<SyntaxEditor>(editor, "SMQueryHead").text().contains(QStringLiteral("  (EMPLOYEE_ID, ")));
    // A column list alone changes the view's text: the script is a CREATE OR REPLACE either way.
    QTest::mouseClick(&child<QCheckBox>(editor, "CBAddFieldsListIntoViewScript"), Qt::LeftButton, {}, QPoint(5, 5));
    // No close or apply comes between the click and this read: the box writes its state at once.
    EXPECT_EQ(IniFile::load(GetPreferencesFileName()).value(QStringLiteral("ViewEditor"),
                                                            QStringLiteral("ViewEditor_CBAddFieldsListIntoViewScript")),
              QStringLiteral("0"));
}

TEST_F(ViewEditorTest, ANewViewStartsWithItsTemplateAndAppliesAsAnExistingOne)
{
    // An empty name together with the first flag set to true asks for a new view; open() passes
    // false for an existing one.
    ObjectOps::get().OpenObjectEditor(wjView, QStringLiteral("DEMO"), QString(), {}, true, false, {});
    auto &editor = activeEditor<TFrmEditorView>();
    waitForLoad(editor);
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMQueryHead").text(), QStringLiteral("CREATE OR REPLACE VIEW NewViewName AS"));
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMQuery").text(), QStringLiteral("select\r\n  *\r\nfrom\r\n  "));
    child<QLineEdit>(editor, "EViewName").setText(QStringLiteral("jobs_v"));
    // Setting a name replaces the template line with a generated head. The unquoted jobs_v is
    // upper-cased to JOBS_V, and AS moves to a line of its own.
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMQueryHead").text(), QStringLiteral("CREATE OR REPLACE VIEW JOBS_V\r\n  AS"));
    child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select job_id, job_title from jobs\r\n/"));
    child<QLineEdit>(editor, "EViewComment").setText(QStringLiteral("Jobs"));
    // The lone slash that ended the query is gone and a semicolon closes the statement, so the
    // comment statement can follow it in the same script.
    EXPECT_EQ(sqlPanelOf(editor).toStdString(), std::string("CREATE OR REPLACE VIEW JOBS_V\r\n  AS\r\nselect job_id, job_title from jobs;\r\n"
                                               "\r\n-- Add comments to the view\r\ncomment on table JOBS_V\r\n  is 'Jobs';\r\n"));
    click(editor, "bApply");
    waitForLoad(editor);
    // The column grid is filled from the created view: job_id and job_title make two rows.
    EXPECT_EQ(child<DataGrid>(editor, "DBGridColumns").model()->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(editor, "EViewComment").text(), QStringLiteral("Jobs"));
    // The Data tab runs the query being edited.
    child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select job_id from jobs where job_id = 'AD_PRES'"));
    auto &pages = child<QTabWidget>(editor, "PCEditView");
    pages.setCurrentWidget(&child<QWidget>(editor, "TSData"));
    auto *data = editor.findChild<QWidget *>(QStringLiteral("FrmData"));
    ASSERT_NE(data, nullptr);
    const DataGrid *rows = data->findChild<DataGrid *>();
    ASSERT_NE(rows, nullptr);
    // The stored view has no where clause and would return every job; one row shows that the
    // unapplied text was run.
    EXPECT_EQ(rows->model()->rowCount(), 1);
}

TEST_F(ViewEditorTest, TriggersShowGroupedByTypeAndTheirEnabledBoxIsTicked)
{
    ExecuteSQLCommandDM(QStringLiteral("create or replace view emp_names as select employee_id, last_name from employees"));
    // Both %1 markers take the event, giving the triggers EMP_NAMES_INSERT and EMP_NAMES_DELETE.
    for (const char *event : {"insert", "delete"})
        ExecuteSQLCommandDM(QStringLiteral("create or replace trigger emp_names_%1 instead of %1 on emp_names for each row begin null; end;")
                                .arg(QLatin1StringView(event)));
    TFrmEditorView &editor = open(QStringLiteral("EMP_NAMES"));
    auto &tabs = child<QTabWidget>(editor, "PCEditView");
    auto &rows = child<QTreeView>(editor, "DBGridTriggersGrouped");
    // isVisible() is true just for a widget really on screen, so the page holding the tree must be
    // the current one first.
    tabs.setCurrentWidget(rows.parentWidget());
    EXPECT_TRUE(rows.isVisible());
    EXPECT_FALSE(child<DataGrid>(editor, "DBGridTriggers").isVisible());
    const QAbstractItemModel &groups = *rows.model();
    ASSERT_EQ(groups.rowCount(), 1);
    const QModelIndex group = groups.index(0, 0);
    EXPECT_TRUE(group.data().toString().contains(QStringLiteral("INSTEAD OF"))) << qPrintable(group.data().toString());
    EXPECT_TRUE(rows.isExpanded(group));
    // Both triggers are INSTEAD OF, hence one top row with two children.
    ASSERT_EQ(groups.rowCount(group), 2);

    // A click on the first trigger's box unticks it: the change script disables that trigger.
    const DataSet &triggers = *child<DataGrid>(editor, "DBGridTriggers").dataSet();
    // The grouped tree keeps the field order of the flat grid's data set, so the hidden grid
    // supplies the column numbers.
    const QModelIndex box = groups.index(0, triggers.fieldByName(QStringLiteral("STATUS")).index(), group);
    // The name is taken from the clicked row, so the check does not depend on which of the two
    // triggers is listed first.
    const QString trigger = groups.index(0, triggers.fieldByName(QStringLiteral("TRIGGER_NAME")).index(), group).data().toString();
    EXPECT_EQ(box.data(Qt::EditRole).toString(), QStringLiteral("ENABLED"));
    // The row has to be scrolled into view before its rectangle is used, or the click could land
    // outside the viewport.
    rows.scrollTo(box);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualRect(box).center());
    EXPECT_EQ(box.data(Qt::EditRole).toString(), QStringLiteral("DISABLED"));
    const QString script = sqlPanelOf(editor);
    EXPECT_TRUE(script.contains(QStringLiteral("alter trigger ")) && script.contains(trigger) && script.contains(QStringLiteral(" disable")))
        << qPrintable(script);
}

TEST_F(ViewEditorTest, TheGridPreferencesReachEveryGridOfTheEditor)
{
    TFrmEditorView &editor = open(QStringLiteral("EMP_DETAILS_VIEW"));
    FontSetting font = Preferences().fontSetting(QStringLiteral("DBGridDemoFont"));
    font.size = 17;
    Preferences().setFontSetting(QStringLiteral("DBGridDemoFont"), font);
    // The editor is already open, so it is told to read the changed font again.
    editor.LoadPreferences();
    for (const char *grid : {"DBGridColumns", "DBGridKeys", "DBGridPrivileges", "DBGridTriggers"})
        EXPECT_EQ(child<DataGrid>(editor, grid).font().pointSize(), 17) << grid;
    // The grouped tree is a QTreeView and not a DataGrid, so it needs its own check beside the
    // loop.
    EXPECT_EQ(child<QTreeView>(editor, "DBGridTriggersGrouped").font().pointSize(), 17);
}
