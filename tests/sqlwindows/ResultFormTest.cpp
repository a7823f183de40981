/*
 * Checks the result form as its host window sees it: the rows grid with its toolbar, the statement
 * log, paging and Fetch All, the locking while a run uses the session, and large values read on
 * demand. Tests run a query through the fixture, trigger toolbar actions and compare the grid's
 * rows with the status text given to the host. Interruptions are played by handlers on the grid
 * model's rowsInserted signal, which fires inside the fetch loop and clears a flag of the host
 * there. The page size is 25 rows unless a test sets its own.
 */
#include "core/services/ValueEditorServices.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/sqlwindows/ResultFormFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QToolBar>
#include <gmock/gmock.h>
#include <memory>

namespace {

TEST_F(ResultFormTest, DataFaceWithItsToolbarAndStatementLogFace)
{
    // Separators become bars, so one string covers the order of the buttons and their grouping.
    QStringList tools;
    for (QAction *action : form->tbarSelectButtons().actions())
        tools.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
    EXPECT_EQ(tools.join(QLatin1Char(' ')),
              QStringLiteral("tbRefresh tbInsert tbDelete tbPost tbCancel tbCopyRow | tbFetchNextPage tbFetchAllRecords | "
                             "tbTranspose tbFindColumn tbPreviousRecord tbNextRecord | tbExport | tbLinks "
                             "tbSelectDropdownLists tbSortByTitleCaption"));
    // Pictures also on a desktop without an icon theme: captions alone overflow the toolbar.
    for (QAction *action : form->tbarSelectButtons().actions())
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull()) << action->objectName().toStdString();
    EXPECT_FALSE(form->DBGridSelectResult().isHidden());
    EXPECT_TRUE(form->DBGridDML().isHidden());

    form->SetTypeQSelResWnd(tqsrOther);
    EXPECT_TRUE(form->tbarSelectButtons().isHidden());
    EXPECT_TRUE(form->DBGridSelectResult().isHidden());
    ASSERT_FALSE(form->DBGridDML().isHidden());
    form->MTDMLSQL().appendRow({1, 0, QStringLiteral("ORA-00942: table or view does not exist"),
                                QStringLiteral("select * from nowhere"), QStringLiteral("0.01"), QString(), 1, 1, true});
    // Walks the header by visual position and skips hidden sections, giving the titles as a user
    // reads them from left to right; the model's own column order is different.
    const QHeaderView &titles = *form->DBGridDML().horizontalHeader();
    QStringList shown;
    for (int visual = 0; visual < titles.count(); ++visual)
        if (!titles.isSectionHidden(titles.logicalIndex(visual)))
            shown.append(form->DBGridDML().model()->headerData(titles.logicalIndex(visual), Qt::Horizontal).toString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ID"), QStringLiteral(" "), QStringLiteral("Status"), QStringLiteral("Time"),
                                  QStringLiteral("Rows Processed"), QStringLiteral("SQL")}));

    // The ellipsis buttons show the texts; a double click goes to the statement in the editor.
    QSignalSpy texts(form, &TFrmQuerySelectResult::showText);
    const QAbstractItemModel &log = *form->DBGridDML().model();
    // These are model columns, not shown positions: 3 holds the SQL although it is displayed last,
    // and 2 holds the status text.
    Q_EMIT form->DBGridDML().editButtonClicked(log.index(0, 3));
    Q_EMIT form->DBGridDML().editButtonClicked(log.index(0, 2));
    ASSERT_EQ(texts.count(), 2);
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("select * from nowhere"));
    EXPECT_THAT(texts.at(1).at(0).toString().toStdString(), ::testing::HasSubstr("ORA-00942"));
    int located = 0;
    form->pProcLocateDMLRec = [&located] { ++located; };
    Q_EMIT form->DBGridDML().doubleClicked(log.index(0, 0));
    EXPECT_EQ(located, 1);

    // Changed while the log is showing; going back to the rows face has to pick it up.
    Preferences().setInteger(QStringLiteral("SERecordsPerPage"), 7);
    form->SetTypeQSelResWnd(tqsrSelect);
    EXPECT_FALSE(form->tbarSelectButtons().isHidden());
    EXPECT_FALSE(form->DBGridSelectResult().isHidden());
    EXPECT_TRUE(form->DBGridDML().isHidden());
    EXPECT_EQ(form->result().pOraQuery->fetchRows(), 7); // preferences were read again
}

// A script's log page never shows rows: its toolbar and grid are not made through its life. A query's
// page makes them when it first shows, with the preferences read since it was built.
TEST_F(ResultFormTest, DataFaceIsMadeWhenFirstShownWithThePreferencesOfThatTime)
{
    // Has no parent, so the unique_ptr is its only owner. The host window and session are set
    // before LoadPreferences, in the order the fixture uses for its own form.
    const auto prepared = [this](TTypeQSelResWnd kind) {
        auto *page = new TFrmQuerySelectResult(nullptr, kind); // a window of its own, so that it shows
        page->FrmSQLWindow = host;
        page->result().setSession(host->windowSession());
        page->LoadPreferences();
        return std::unique_ptr<TFrmQuerySelectResult>(page);
    };
    const auto log = prepared(tqsrOther);
    log->show();
    // Run signals, a new log row, reloaded preferences and closing are the events of a script
    // page's life; none of them may bring the toolbar or grid into being.
    Q_EMIT SessionRuns::instance().runStarted(host->windowSession());
    log->MTDMLSQL().appendRow({1, 94, QStringLiteral("Done"), QStringLiteral("commit"), QStringLiteral("0.01"),
                               QString(), 1, 1, false});
    Q_EMIT SessionRuns::instance().runEnded(host->windowSession());
    log->LoadPreferences();
    log->close();
    // findChild looks at what exists without asking the form for its toolbar, so the check itself
    // cannot cause one to be made.
    EXPECT_EQ(log->findChild<QToolBar *>(), nullptr);
    EXPECT_EQ(log->findChild<DataGrid *>(QStringLiteral("DBGridSelectResult")), nullptr);

    const auto query = prepared(tqsrSelect);
    // Set after the page was built and had loaded its preferences once, so the checks below can
    // only pass with the later values.
    Preferences().setBoolean(QStringLiteral("CBGridRowsColors"), true);
    Preferences().setInteger(QStringLiteral("PanelGridColor1"), 0x00FF00);
    Preferences().setInteger(QStringLiteral("SERecordsPerPage"), 9);
    query->LoadPreferences();
    // Loading preferences is not enough to make the toolbar; show() is.
    EXPECT_EQ(query->findChild<QToolBar *>(), nullptr);
    query->show();
    const auto *grid = query->findChild<DataGrid *>(QStringLiteral("DBGridSelectResult"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(query->tbarSelectButtons().isVisible());
    EXPECT_EQ(grid->rowColor(0), Preferences().color(QStringLiteral("PanelGridColor1")));
    EXPECT_EQ(query->result().pOraQuery->fetchRows(), 9);
}

TEST_F(ResultFormTest, FetchButtonsPageThroughTheRowsAndTellTheHost)
{
    // 60 rows at 25 a page arrive as 25, 50 and 60. The last page is short, which ends the
    // fetching and disables both buttons.
    runQuery(rows(60));
    EXPECT_EQ(gridRows(), 25);
    EXPECT_EQ(host->status, QStringLiteral("25 rows selected"));
    EXPECT_TRUE(enabled("tbFetchNextPage"));
    EXPECT_TRUE(enabled("tbFetchAllRecords"));
    form->toolButton(QStringLiteral("tbFetchNextPage"))->trigger();
    EXPECT_EQ(gridRows(), 50);
    EXPECT_EQ(host->status, QStringLiteral("50 rows selected"));
    form->toolButton(QStringLiteral("tbFetchNextPage"))->trigger();
    EXPECT_EQ(host->status, QStringLiteral("60 rows selected"));
    EXPECT_FALSE(enabled("tbFetchNextPage"));
    EXPECT_FALSE(enabled("tbFetchAllRecords"));
    // Row headers count from 1 and run on across pages, so the last of 60 rows is numbered 60.
    EXPECT_EQ(form->DBGridSelectResult().model()->headerData(59, Qt::Vertical).toInt(), 60);

    runQuery(QStringLiteral("select n from t")); // the fixture's empty table
    EXPECT_EQ(host->status, QStringLiteral("no rows selected"));
    EXPECT_FALSE(enabled("tbFetchNextPage"));
}

TEST_F(ResultFormTest, FetchAllReadsEveryRowAndBreakStopsItAfterTheCurrentBatch)
{
    runQuery(rows(3000));
    // Break arrives while the first batch is shown.
    auto stopOnce = QObject::connect(form->DBGridSelectResult().model(), &QAbstractItemModel::rowsInserted, host,
                            [this] { host->FetchAllRecordsStarted = false; });
    // The loop runs within this call. The handler clears the flag during the first insertion, so
    // the grid ends with more than the first page but fewer than 3000 rows.
    form->toolButton(QStringLiteral("tbFetchAllRecords"))->trigger();
    // Left connected, the handler would also stop the second Fetch All below.
    QObject::disconnect(stopOnce);
    EXPECT_GT(gridRows(), 25);
    EXPECT_LT(gridRows(), 3000);
    EXPECT_EQ(host->status, QStringLiteral("%1 rows selected").arg(gridRows()));
    // After a break the remaining rows can still be fetched, and the host is ready to execute
    // again.
    EXPECT_TRUE(enabled("tbFetchNextPage"));
    EXPECT_TRUE(host->CanExecute());
    EXPECT_FALSE(host->CanBreak());
    EXPECT_FALSE(host->FetchAllRecordsContinue);

    // Takes one more page and then the rest, so the result is put together from paged, interrupted
    // and resumed reading.
    form->toolButton(QStringLiteral("tbFetchNextPage"))->trigger();
    form->toolButton(QStringLiteral("tbFetchAllRecords"))->trigger();
    EXPECT_EQ(gridRows(), 3000);
    EXPECT_EQ(host->status, QStringLiteral("3000 rows selected"));
    EXPECT_FALSE(enabled("tbFetchAllRecords"));
    EXPECT_GT(form->result().TimeOfExecution, 0);
    // Paged, broken off and resumed: every row once, in order.
    const DataSet &table = form->result().SmartQuery;
    // Row 0 must hold 1, row 1 must hold 2 and so on; each mismatch adds one. A skipped or doubled
    // row would shift all that follow.
    int outOfPlace = 0;
    for (int row = 0; row < table.recordCount(); ++row)
        outOfPlace += table.valueAt(row, 0).toInt() != row + 1;
    EXPECT_EQ(outOfPlace, 0);
}

TEST_F(ResultFormTest, ClosingTheHostDuringFetchAllLeavesTheFormAlone)
{
    runQuery(rows(3000));
    // Clears FetchAllRecordsContinue, where the break test clears FetchAllRecordsStarted: a break
    // still updates the status, whereas a closing host must not be touched again.
    QObject::connect(form->DBGridSelectResult().model(), &QAbstractItemModel::rowsInserted, host,
                     [this] { host->FetchAllRecordsContinue = false; });
    form->toolButton(QStringLiteral("tbFetchAllRecords"))->trigger();
    EXPECT_LT(gridRows(), 3000);
    EXPECT_EQ(host->status, QStringLiteral("25 rows selected")); // untouched after the loop
}

TEST_F(ResultFormTest, NothingIsFetchedOrEditedWhileARunUsesTheSession)
{
    runQuery(rows(60));
    EXPECT_TRUE(enabled("tbInsert"));
    {
        // Marks the session as in use for the length of this block; its destructor ends the run.
        const SessionRunScope running(host->windowSession());
        EXPECT_FALSE(enabled("tbFetchNextPage"));
        EXPECT_FALSE(enabled("tbFetchAllRecords"));
        EXPECT_FALSE(enabled("tbInsert"));
        EXPECT_EQ(form->DBGridSelectResult().editTriggers(), QAbstractItemView::NoEditTriggers);
        // Called directly, the way a view asks for more rows when it is scrolled to the end.
        form->DBGridSelectResult().dataModel().fetchMore({});
        EXPECT_EQ(gridRows(), 25); // scrolling reads nothing either
    }
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_TRUE(enabled("tbFetchNextPage"));
    EXPECT_TRUE(enabled("tbInsert"));
    EXPECT_NE(form->DBGridSelectResult().editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ResultFormTest, LargeValuesShowPlaceholdersWithAnEditButtonAndAreReadOnDemand)
{
    ExecuteSQLCommandDM(QStringLiteral("create table docs (id number, body clob)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into docs values (1, 'the whole text')"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    runQuery(QStringLiteral("select id, body from docs"));
    DataGrid &grid = form->DBGridSelectResult();
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("(CLOB)"));
    EXPECT_TRUE(grid.hasEditButton(1));
    // A placeholder has no order of its own, so the column offers no sorting, while the plain ID
    // column gets no edit button.
    EXPECT_FALSE(grid.isColumnSortable(1));
    EXPECT_FALSE(grid.hasEditButton(0));

    // The button opens the value editor on the query's value, to be written into the cell.
    struct Recorder : NullValueEditorServices
    {
        // Points to a string of the test, since the recorder is handed over to ValueEditors and
        // its result must outlive it.
        QString *read;
        explicit Recorder(QString *read)
            : read(read)
        {
        }
        // Records the value of the source and the name of the target, so one string shows both
        // where the text came from and where it would go.
        void ShowValueEditorForFieldAndDataType(Field &source, Field &target, FieldKind) override
        {
            *read = source.value().toString() + QLatin1Char('>') + target.name();
        }
    };
    QString read;
    ValueEditors::install(std::make_unique<Recorder>(&read));
    Q_EMIT grid.editButtonClicked(grid.model()->index(0, 1));
    // Takes the recorder out again as soon as the button has been handled, since it points to a
    // local string.
    ValueEditors::install(nullptr);
    EXPECT_EQ(read, QStringLiteral("the whole text>BODY"));

    // Fetch All leaves large values in the query too.
    ExecuteSQLCommandDM(QStringLiteral("insert into docs select level + 1, 'text ' || (level + 1) from dual connect by level <= 3"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    // The open result is closed before the page size changes to 1, so that the rows after the
    // first come by Fetch All.
    form->result().CloseAll();
    form->result().setPaging(1, false);
    runQuery(QStringLiteral("select id, body from docs order by id"));
    form->toolButton(QStringLiteral("tbFetchAllRecords"))->trigger();
    ASSERT_EQ(gridRows(), 4);
    // Row 3 is id 4, brought by Fetch All: the grid holds just the placeholder, and the button
    // below must still find the text of that very row, "text 4" from level 3 + 1.
    EXPECT_EQ(grid.model()->index(3, 1).data().toString(), QStringLiteral("(CLOB)"));
    ValueEditors::install(std::make_unique<Recorder>(&read));
    Q_EMIT grid.editButtonClicked(grid.model()->index(3, 1));
    ValueEditors::install(nullptr);
    EXPECT_EQ(read, QStringLiteral("text 4>BODY"));

    // The row view takes the grid's place, and the caption sort button appears with it.
    form->toolButton(QStringLiteral("tbTranspose"))->setChecked(true);
    EXPECT_TRUE(grid.isHidden());
    EXPECT_FALSE(form->DBVertGridSelectResult().isHidden());
    EXPECT_TRUE(form->toolButton(QStringLiteral("tbSortByTitleCaption"))->isVisible());
}

} // namespace
