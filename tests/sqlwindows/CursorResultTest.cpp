#include "core/services/ValueEditorServices.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/valueeditor/TFrmCursorResult.h"
#include "sqlwindows/valueeditor/ValueEditorRegistration.h"
#include "tests/sqlwindows/ResultFormFixture.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A REF CURSOR out parameter over 60 rows, opened by a block on the host's session.
class CursorResultTest : public ResultFormTest
{
protected:
    void SetUp() override
    {
        ResultFormTest::SetUp();
        registerValueEditors();
        OracleSql block(host->windowSession());
        block.setSql(QStringLiteral("begin open :rc for select level n, 'row ' || level name from dual connect by level <= 60; end;"));
        BindValue &rc = block.paramByName(QStringLiteral("rc"));
        rc.type = OracleType::Cursor;
        rc.direction = BindDirection::Out;
        block.execute();
        param = block.paramByName(QStringLiteral("rc"));
    }

    void TearDown() override
    {
        ValueEditors::install(nullptr);
        ResultFormTest::TearDown();
    }

    TFrmCursorResult *openViewer()
    {
        ValueEditors::get().OpenDSCursorViewerForParam(param, *host->windowSession());
        for (TaskWindow *window : main->taskWindows())
            if (auto *viewer = qobject_cast<TFrmCursorResult *>(window->taskWidget()))
                return viewer;
        return nullptr;
    }

    // Closes a cursor window's sub-window as its user would; true once the window is gone.
    bool closeViewer(TFrmCursorResult *viewer)
    {
        const QPointer<QObject> guard(viewer);
        QWidget *subWindow = viewer;
        while (subWindow && !qobject_cast<QMdiSubWindow *>(subWindow))
            subWindow = subWindow->parentWidget();
        return subWindow && subWindow->close() && waitForDeletion(guard);
    }

    BindValue param;
};

TEST_F(CursorResultTest, AnOutCursorOpensReadOnlyWithItsFirstPageAndFetchesTheRest)
{
    TFrmCursorResult *viewer = openViewer();
    ASSERT_TRUE(viewer) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("Cursor resultset for param rc"), Qt::CaseInsensitive))
        << viewer->windowTitle().toStdString();
    TFrmQuerySelectResult &form = viewer->FrmData();
    DataSet &rows = form.result().SmartQuery;
    EXPECT_EQ(rows.recordCount(), 25);
    EXPECT_EQ(rows.valueAt(0, 1).toString(), QStringLiteral("row 1"));
    EXPECT_FALSE(viewer->timePanelText().isEmpty());
    EXPECT_EQ(viewer->statusPanelText(), form.result().RowsSelectedText());

    for (const char *tool : {"tbRefresh", "tbInsert", "tbDelete", "tbPost", "tbCancel", "tbCopyRow", "tbLinks",
                             "tbSelectDropdownLists"})
        EXPECT_FALSE(form.toolButton(QString::fromLatin1(tool))->isEnabled()) << tool;
    EXPECT_EQ(form.DBGridSelectResult().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(rows.field(1).isReadOnly());
    EXPECT_THROW(rows.edit(), std::exception);

    ASSERT_TRUE(form.toolButton(QStringLiteral("tbFetchAllRecords"))->isEnabled());
    form.tbFetchAllRecordsClick();
    EXPECT_EQ(rows.recordCount(), 60);
    EXPECT_FALSE(form.toolButton(QStringLiteral("tbFetchNextPage"))->isEnabled());
    EXPECT_EQ(viewer->statusPanelText(), form.result().RowsSelectedText());
    // The fetch over, the window is as before it: no Break, and no Execute, having nothing to run.
    EXPECT_FALSE(viewer->CanBreak());
    EXPECT_FALSE(viewer->CanExecute());

    // A cell's value editor opens read-only here, and its OK leaves the cell alone.
    struct Recorder : NullValueEditorServices
    {
        bool *readOnlyTarget;
        explicit Recorder(bool *readOnlyTarget)
            : readOnlyTarget(readOnlyTarget)
        {
        }
        void ShowValueEditorForFieldAndDataType(Field &, Field &target, FieldKind) override
        {
            *readOnlyTarget = target.isReadOnly();
        }
    };
    bool readOnlyTarget = false;
    ValueEditors::install(std::make_unique<Recorder>(&readOnlyTarget));
    form.OpenFieldEditor(0, 1);
    EXPECT_TRUE(readOnlyTarget);
}

// A CURSOR expression's column shows "(Cursor)" in each row; its cell's button opens the rows of that
// row's cursor, and again after the window closed.
TEST_F(CursorResultTest, ACursorCellOpensItsRows)
{
    runQuery(QStringLiteral("select d.n, cursor(select d.n * 10 m, 'x' t from dual) c "
                            "from (select 1 n from dual union all select 2 from dual) d order by d.n"));
    DataGrid &grid = form->DBGridSelectResult();
    ASSERT_EQ(grid.model()->rowCount(), 2) << messages.join(u'\n').toStdString();
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("(Cursor)"));
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("(Cursor)"));

    for (const int row : {1, 0}) {
        Q_EMIT grid.editButtonClicked(grid.model()->index(row, 1));
        TFrmCursorResult *viewer = nullptr;
        for (TaskWindow *window : main->taskWindows())
            if (auto *found = qobject_cast<TFrmCursorResult *>(window->taskWidget()))
                viewer = found;
        ASSERT_TRUE(viewer) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("Cursor resultset for field C"))) << viewer->windowTitle().toStdString();
        DataSet &nested = viewer->FrmData().result().SmartQuery;
        ASSERT_EQ(nested.recordCount(), 1);
        EXPECT_EQ(nested.valueAt(0, 0).toInt(), (row + 1) * 10);
        EXPECT_EQ(nested.valueAt(0, 1).toString(), QStringLiteral("x"));
        EXPECT_EQ(viewer->statusPanelText(), QStringLiteral("1 row selected"));
        ASSERT_TRUE(closeViewer(viewer));
    }
}

// A collection column shows "(Collection)"; its cell's button opens its elements as rows: a
// collection built in the select list, and a table's nested-table column.
TEST_F(CursorResultTest, ACollectionCellOpensItsElements)
{
    for (const char *ddl : {"begin execute immediate 'drop table cell_vals'; exception when others then null; end;",
                            "create or replace type cell_num_tab as table of number",
                            "create table cell_vals (id number, vals cell_num_tab) nested table vals store as cell_vals_store",
                            "insert into cell_vals values (1, cell_num_tab(1, 2, 3))"}) {
        OracleSql statement(host->windowSession());
        statement.setSql(QString::fromLatin1(ddl));
        statement.execute();
    }
    for (const char *query : {"select sys.odcinumberlist(1, 2, 3) from dual", "select t.vals from cell_vals t"}) {
        SCOPED_TRACE(query);
        runQuery(QString::fromLatin1(query));
        DataGrid &grid = form->DBGridSelectResult();
        ASSERT_EQ(grid.model()->rowCount(), 1) << messages.join(u'\n').toStdString();
        EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("(Collection)"));

        Q_EMIT grid.editButtonClicked(grid.model()->index(0, 0));
        TFrmCursorResult *viewer = nullptr;
        for (TaskWindow *window : main->taskWindows())
            if (auto *found = qobject_cast<TFrmCursorResult *>(window->taskWidget()))
                viewer = found;
        ASSERT_TRUE(viewer) << messages.join(u'\n').toStdString();
        DataSet &elements = viewer->FrmData().result().SmartQuery;
        ASSERT_EQ(elements.recordCount(), 3);
        EXPECT_EQ(elements.field(0).name(), QStringLiteral("COLUMN_VALUE"));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(elements.valueAt(row, 0).toInt(), row + 1);
        EXPECT_EQ(viewer->statusPanelText(), QStringLiteral("3 rows selected"));
        ASSERT_TRUE(closeViewer(viewer));
    }
}

TEST_F(CursorResultTest, NoCursorToReadSaysSoAndOpensNothing)
{
    param.cursor.reset();
    EXPECT_EQ(openViewer(), nullptr);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Cursor results no longer available.\nExecute the SQL Script again to reopen the cursor."));
}

} // namespace
