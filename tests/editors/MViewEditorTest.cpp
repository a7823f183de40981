#include "core/errors/SilentAbort.h"
#include "editors/mview/TFrmEditorMView.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/EditorWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class MViewEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        RegisterObjectEditor(wjMaterialized_View, {});
        RegisterDdlOf(wjMaterialized_View, {});
        EditorFixture::TearDown();
    }

    TFrmEditorMView &open(const QString &name, bool isNew = false)
    {
        ObjectOps::get().OpenObjectEditor(wjMaterialized_View, QStringLiteral("DEMO"), name, {}, isNew, false, {});
        auto &editor = activeEditor<TFrmEditorMView>();
        waitForLoad(editor);
        return editor;
    }

    static void setCell(DataGrid &grid, int row, const char *field, const QString &text)
    {
        const int column = grid.dataSet()->fieldByName(QString::fromLatin1(field)).index();
        ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, column), text)) << field;
    }
};

} // namespace

TEST_F(MViewEditorTest, ANewMaterializedViewAppliesReopensLoadedAndChangesItsRefreshInPlace)
{
    {
        TFrmEditorMView &editor = open(QString(), true);
        EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Newer"));
        EXPECT_FALSE(child<QWidget>(editor, "PanelLastRefresh").isVisibleTo(&editor));
        child<QLineEdit>(editor, "ETableName").setText(QStringLiteral("dept_summary_mv"));
        child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select * from dept_salary_summary;"));
        child<QAction>(editor, "tbAddIndex").trigger();
        auto &indexes = child<DataGrid>(editor, "DBGridIndexes");
        setCell(indexes, 0, "INDEX_NAME", QStringLiteral("dept_summary_mv_ix"));
        setCell(indexes, 0, "COLUMNS", QStringLiteral("department_id"));
        const QString script = sqlPanelOf(editor);
        EXPECT_TRUE(script.startsWith(QStringLiteral("CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV\r\nBUILD IMMEDIATE\r\nNEVER REFRESH\r\nAS\r\n"
                                                     "select * from dept_salary_summary;\r\n")))
            << script.toStdString();
        click(editor, "bApply");
        waitForLoad(editor);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        editor.RemoveCloseCheck();
        editor.close();
    }
    TFrmEditorMView &editor = open(QStringLiteral("DEPT_SUMMARY_MV"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(child<QWidget>(editor, "PanelLastRefresh").isVisibleTo(&editor));
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMQuery").text(), QStringLiteral("select * from dept_salary_summary"));
    EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Newer"));
    EXPECT_FALSE(child<QCheckBox>(editor, "CBCompress").isEnabled());
    auto &indexes = child<DataGrid>(editor, "DBGridIndexes");
    ASSERT_EQ(indexes.model()->rowCount(), 1);
    // Unchanged: the whole CREATE, as the browser's DDL shows it.
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV")));
    child<QComboBox>(editor, "CBRefreshMode").setCurrentText(QStringLiteral("Complete"));
    child<QCheckBox>(editor, "CBOnDemand").click();
    // The dictionary's refresh method (primary key) comes with the new mode.
    EXPECT_EQ(sqlPanelOf(editor).toStdString(), "-- Modify materialized view\r\nalter materialized view DEPT_SUMMARY_MV\r\n"
                                              "  REFRESH Complete ON DEMAND\r\n  WITH PRIMARY KEY;\r\n\r\n");
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Complete"));
    EXPECT_TRUE(child<QCheckBox>(editor, "CBOnDemand").isChecked());
    // A new query needs the view made again: refused before anything runs.
    child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select * from departments"));
    EXPECT_THROW(click(editor, "bSQLMode"), SilentAbort);
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("query cannot be changed in place"))) << messages.last().toStdString();
}

TEST_F(MViewEditorTest, ValidateQueryMarksTheErrorAndClearsTheOldMarkFirst)
{
    TFrmEditorMView &editor = open(QString(), true);
    auto &query = child<SyntaxEditor>(editor, "SMQuery");
    query.setText(QStringLiteral("select no_such_column from employees"));
    editor.ValidateQuery();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error in query:\r\n\r\n"))) << messages.last().toStdString();
    EXPECT_TRUE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 7));
    query.setText(QStringLiteral("select employee_id from no_such_table"));
    editor.ValidateQuery();
    EXPECT_FALSE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 7));
    EXPECT_TRUE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), int(query.text().indexOf(QStringLiteral("no_such_table")))));
    query.setText(QStringLiteral("select employee_id from employees;"));
    editor.ValidateQuery();
    EXPECT_EQ(messages.last(), QStringLiteral("Query parsed OK."));
    query.clear();
    editor.ValidateQuery();
    EXPECT_EQ(messages.last(), QStringLiteral("Query is empty."));
}
