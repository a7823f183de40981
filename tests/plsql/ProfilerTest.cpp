#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/profiler/ProfilerBarDelegate.h"
#include "plsql/profiler/ProfilerRunData.h"
#include "plsql/profiler/ProfilerRunList.h"
#include "plsql/profiler/ProfilerSchema.h"
#include "plsql/profiler/ProfilerTexts.h"
#include "plsql/profiler/TFrameProfiler.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/plsql/ProgramUnitFixture.h"
#include "tests/support/DatabaseLockHeld.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

class ProfilerTest : public ProgramUnitFixture
{
protected:
    TFrmTestWindow &newTestWindow(const QString &script)
    {
        main->actions().action(QStringLiteral("NewTestWindowAction"))->trigger();
        auto *window = dynamic_cast<TFrmTestWindow *>(main->activeTaskWindow());
        if (!window)
            throw std::runtime_error("no test window is active");
        window->SMSQLWinEditor().setText(script);
        return *window;
    }

    // The Profiler page made current, as a user opens it, once it has read what it shows.
    TFrameProfiler &showProfilerPage(TFrmTestWindow &window)
    {
        window.pages().setCurrentWidget(&window.profilerPage());
        untilRead(window.profilerPage());
        return window.profilerPage();
    }

    void executeWithProfiler(TFrmTestWindow &window)
    {
        window.profilerPage().executeButton().click();
        ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 20000));
        untilRead(window.profilerPage());
    }

    // The page's reads run on workers: the event loop until they are shown.
    static void untilRead(const TFrameProfiler &page)
    {
        ASSERT_TRUE(GuiTest::waitFor([&page] { return !page.isReading(); }, 20000));
    }

    QVariant selectValue(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.open();
        return query.field(0).value();
    }

    void execute(const QString &sql)
    {
        OracleSql statement(&dm->OraSessionMain);
        statement.setSql(sql);
        statement.execute();
    }

    void createProfilerObjects() { ProfilerSchema::install(dm->OraSessionMain, ProfilerSchema::missingObjects(dm->OraSessionMain)); }

    // A stored run of `lines` data rows for PRINT_DEPARTMENT's lines 1.. with those total times.
    void storeRun(qint64 runId, const QString &comment, const QList<qint64> &totalTimes)
    {
        execute(QStringLiteral("insert into plsql_profiler_runs (runid, run_comment) values (%1, '%2')").arg(runId).arg(comment));
        execute(QStringLiteral("insert into plsql_profiler_units (runid, unit_number, unit_type, unit_owner, unit_name) "
                               "values (%1, 1, 'PROCEDURE', 'DEMO', 'PRINT_DEPARTMENT')")
                    .arg(runId));
        for (qsizetype line = 0; line < totalTimes.size(); ++line)
            execute(QStringLiteral("insert into plsql_profiler_data (runid, unit_number, line#, total_occur, total_time, min_time, max_time) "
                                   "values (%1, 1, %2, %3, %4, %4, %4)")
                        .arg(runId)
                        .arg(line + 1)
                        .arg(totalTimes[line] == 0 ? 0 : 1)
                        .arg(totalTimes[line]));
        execute(QStringLiteral("commit"));
    }

    QStringList journalSince(qsizetype first) const
    {
        return database->journal().statements().mid(first);
    }
};

QList<QVariantList> gridRows(const DataSet &table, std::initializer_list<int> fields)
{
    QList<QVariantList> rows;
    for (int record = 0; record < table.recordCount(); ++record) {
        QVariantList row;
        for (int field : fields)
            row.append(table.valueAt(record, field));
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(ProfilerTexts, NanosecondsBecomeUnitsRoundedHalfToEven)
{
    struct Case
    {
        qint64 nanoseconds;
        int units;
        qint64 expected;
    };
    for (const Case &c : {Case{1'500'000, 1, 2}, Case{2'500'000, 1, 2}, Case{3'500'000, 1, 4}, Case{2'499'999, 1, 2},
                          Case{0, 1, 0}, Case{1'500'000'000, 0, 2}, Case{1'499, 2, 1}, Case{2'500, 2, 2}}) {
        const qint64 divisor = ProfilerTexts::TimeDivisor(c.units);
        EXPECT_EQ(ProfilerTexts::ConvertTime(c.nanoseconds, divisor), c.expected) << c.nanoseconds << " ns, units " << c.units;
        EXPECT_EQ(ProfilerTexts::ConvertTime(double(c.nanoseconds), divisor), double(c.expected)) << c.nanoseconds;
    }
}

TEST(ProfilerBarDelegate, AZeroCellKeepsAnEmptyBarAlsoWhenTheRunTookNoTime)
{
    EXPECT_EQ(ProfilerBarDelegate::barShare(0, 0), 0.0);
    EXPECT_EQ(ProfilerBarDelegate::barShare(0, 5), 0.0);
    EXPECT_EQ(ProfilerBarDelegate::barShare(5, 10), 0.5);
    EXPECT_EQ(ProfilerBarDelegate::barShare(10, 10), 1.0);
}

TEST_F(ProfilerTest, AProfilerRunListsItsLinesAndIsRenamedAndDeletedFromThePage)
{
    TFrmTestWindow &window = newTestWindow(QStringLiteral("begin print_department(50); end;"));
    answer = mrYes;
    TFrameProfiler &page = showProfilerPage(window);
    executeWithProfiler(window);
    ASSERT_EQ(window.statusText(), "Executed.") << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("should Tesmora create them")).size() == 1) << messages.join("\n").toStdString();

    ASSERT_EQ(page.runList().count(), 1);
    EXPECT_TRUE(page.runList().currentText().startsWith(QStringLiteral("Test Script - "))) << page.runList().currentText().toStdString();
    QList<QVariantList> procedureLines;
    for (const QVariantList &row : gridRows(page.data().table(), {ProfilerRunData::UnitName, ProfilerRunData::Line, ProfilerRunData::Text})) {
        if (row[0] == QStringLiteral("PRINT_DEPARTMENT"))
            procedureLines.append(row);
    }
    ASSERT_EQ(procedureLines.size(), 3) << messages.join("\n").toStdString();
    EXPECT_EQ(procedureLines[0][1].toInt(), 4);
    EXPECT_EQ(procedureLines[2][1].toInt(), 6);
    EXPECT_TRUE(procedureLines[1][2].toString().contains(QStringLiteral("get_department_name")));

    // Right after the run the window's session is gone; the rename uses the main session.
    ASSERT_FALSE(window.windowSession()->isConnected());
    int nameWidth = 0;
    int fieldWidth = 0;
    GuiTest::whenShown<QInputDialog>([&](QInputDialog *dialog) {
        // The default name, the run's comment with date, time and user, shows whole.
        const QLineEdit *field = dialog->findChild<QLineEdit *>();
        nameWidth = field->fontMetrics().horizontalAdvance(field->text());
        fieldWidth = field->width();
        dialog->setTextValue(QStringLiteral("Printing it's department"));
        dialog->accept();
    });
    page.action("tbRenameProfilerTest").trigger();
    untilRead(page);
    EXPECT_EQ(page.runList().currentText(), QStringLiteral("Printing it's department")) << messages.join("\n").toStdString();
    EXPECT_GT(fieldWidth, nameWidth);

    answer = mrYes;
    page.action("tbDeleteProfilerTest").trigger();
    untilRead(page);
    EXPECT_TRUE(messages.contains(QStringLiteral("Delete \"Printing it's department\"?")));
    EXPECT_EQ(page.runList().count(), 0);
    EXPECT_EQ(page.data().table().recordCount(), 0);
    EXPECT_EQ(page.grid().model()->rowCount(), 0);
}

TEST_F(ProfilerTest, TheInstallCreatesOnlyWhatIsMissingAndKeepsStoredRuns)
{
    const ProfilerDataOptions options;
    // Everything missing: the four objects, nothing dropped.
    answer = mrYes;
    qsizetype first = database->journal().statements().size();
    ASSERT_TRUE(ProfilerSchema::Check_ProfilerSchema(dm->OraSessionMain)) << messages.join("\n").toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("The profiler objects PLSQL_PROFILER_RUNS, PLSQL_PROFILER_UNITS, PLSQL_PROFILER_DATA, "
                                              "PLSQL_PROFILER_RUNNUMBER do not exist, should Tesmora create them for you?"));
    EXPECT_TRUE(journalSince(first).filter(QRegularExpression("^\\s*drop", QRegularExpression::CaseInsensitiveOption)).isEmpty());
    EXPECT_TRUE(ProfilerSchema::missingObjects(dm->OraSessionMain).isEmpty());

    // Only the runs table missing: it alone is made, the lines stored stay.
    storeRun(7, QStringLiteral("kept"), {1'000'000});
    execute(QStringLiteral("drop table plsql_profiler_runs cascade constraints"));
    messages.clear();
    first = database->journal().statements().size();
    ASSERT_TRUE(ProfilerSchema::Check_ProfilerSchema(dm->OraSessionMain)) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("The profiler objects PLSQL_PROFILER_RUNS do not exist")));
    const QStringList created = journalSince(first).filter(QRegularExpression("^(create|comment)", QRegularExpression::CaseInsensitiveOption));
    ASSERT_EQ(created.size(), 2) << created.join("\n").toStdString();
    EXPECT_TRUE(created[0].startsWith(QStringLiteral("create table plsql_profiler_runs")));
    EXPECT_EQ(selectValue(QStringLiteral("select count(*) from plsql_profiler_data where runid = 7")).toInt(), 1);

    // No: nothing is made and the profiler does not run.
    execute(QStringLiteral("drop sequence plsql_profiler_runnumber"));
    execute(QStringLiteral("drop table plsql_profiler_data"));
    answer = mrNo;
    messages.clear();
    EXPECT_FALSE(ProfilerSchema::Check_ProfilerSchema(dm->OraSessionMain)) << "the data table is missing, though the runs table answers";
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("The profiler objects PLSQL_PROFILER_DATA, PLSQL_PROFILER_RUNNUMBER do not exist")))
        << messages.join("\n").toStdString();
    EXPECT_EQ(ProfilerSchema::missingObjects(dm->OraSessionMain),
              QStringList({QStringLiteral("PLSQL_PROFILER_DATA"), QStringLiteral("PLSQL_PROFILER_RUNNUMBER")}));
}

TEST_F(ProfilerTest, AFailingCreateShowsItsMessageAndStatementAndStops)
{
    stageError(QStringLiteral("^create table plsql_profiler_units"), 1031, QStringLiteral("insufficient privileges"));
    answer = mrYes;
    EXPECT_FALSE(ProfilerSchema::Check_ProfilerSchema(dm->OraSessionMain));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("ORA-01031: insufficient privileges\ncreate table plsql_profiler_units")))
        << messages.last().toStdString();
    // The runs table stays; nothing after the failure was tried.
    EXPECT_EQ(ProfilerSchema::missingObjects(dm->OraSessionMain),
              QStringList({QStringLiteral("PLSQL_PROFILER_UNITS"), QStringLiteral("PLSQL_PROFILER_DATA"),
                           QStringLiteral("PLSQL_PROFILER_RUNNUMBER")}));
}

TEST_F(ProfilerTest, DeleteAndRenameCommitOnlyTheirOwnWorkOnTheMainSession)
{
    createProfilerObjects();
    storeRun(1, QStringLiteral("first"), {0});
    storeRun(2, QStringLiteral("second"), {0});
    // The main session's pending work.
    execute(QStringLiteral("insert into departments (department_id, department_name) values (999, 'Pending')"));

    qsizetype first = database->journal().statements().size();
    RenameProfilerRun(dm->OraSessionMain, 2, QStringLiteral("it's renamed"));
    DeleteProfilerRun(dm->OraSessionMain, 1);
    const QList<JournalEntry> entries = database->journal().entries().mid(first);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].sql.contains(QStringLiteral("pragma autonomous_transaction")));
    EXPECT_EQ(entries[0].binds.value(QStringLiteral("C")).toString(), QStringLiteral("it's renamed"));
    EXPECT_EQ(entries[0].binds.value(QStringLiteral("N")).toLongLong(), 2);
    EXPECT_TRUE(entries[1].sql.contains(QStringLiteral("pragma autonomous_transaction")));
    EXPECT_EQ(entries[1].binds.value(QStringLiteral("N")).toLongLong(), 1);

    execute(QStringLiteral("rollback"));
    EXPECT_EQ(selectValue(QStringLiteral("select count(*) from departments where department_id = 999")).toInt(), 0);
    EXPECT_EQ(selectValue(QStringLiteral("select run_comment from plsql_profiler_runs where runid = 2")).toString(),
              QStringLiteral("it's renamed"));
    EXPECT_EQ(selectValue(QStringLiteral("select count(*) from plsql_profiler_data where runid = 1")).toInt(), 0);

    // Renaming to the same text from the page sends nothing.
    TFrmTestWindow &window = newTestWindow(QStringLiteral("begin null; end;"));
    TFrameProfiler &page = showProfilerPage(window);
    ASSERT_EQ(page.runList().currentText(), QStringLiteral("it's renamed"));
    first = database->journal().statements().size();
    GuiTest::whenShown<QInputDialog>([](QInputDialog *dialog) { dialog->accept(); });
    page.action("tbRenameProfilerTest").trigger();
    EXPECT_TRUE(journalSince(first).filter(QStringLiteral("plsql_profiler")).isEmpty()) << journalSince(first).join("\n").toStdString();
}

TEST_F(ProfilerTest, TimesShowInTheChosenUnitAndAFailingDbaSourceFallsBackUntilTheNextConnect)
{
    createProfilerObjects();
    storeRun(3, QStringLiteral("times"), {1'500'000, 2'500'000, 0, 7'000'000});
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), true);
    UseDBAViews.Reset();
    stageError(QStringLiteral("dba_source"), 942, QStringLiteral("ORA-00942: table or view does not exist"));

    ProfilerRunData data;
    ProfilerDataOptions options;
    options.tryDbaSource = UseDBAViews.GetDBA_Source_available();
    data.load(dm->OraSessionMain, 3, options);
    EXPECT_FALSE(UseDBAViews.GetDBA_Source_available());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const QList<QVariantList> rows = gridRows(data.table(), {ProfilerRunData::Line, ProfilerRunData::TotalTime, ProfilerRunData::Text});
    ASSERT_EQ(rows.size(), 3) << "the line that never ran is left out";
    EXPECT_EQ(rows[0][1].toDouble(), 2);
    EXPECT_EQ(rows[1][1].toDouble(), 2);
    EXPECT_EQ(rows[2][1].toDouble(), 7);
    EXPECT_EQ(data.maxTotalTime(), 7);
    EXPECT_TRUE(rows[0][2].toString().startsWith(QStringLiteral("PROCEDURE print_department")));
    EXPECT_FALSE(rows[0][2].toString().endsWith(u'\n')) << "a source line shows without its line break";

    options.showZeroOccurrences = true;
    options.timeUnits = 2;
    data.load(dm->OraSessionMain, 3, options);
    ASSERT_EQ(data.table().recordCount(), 4);
    EXPECT_EQ(data.table().valueAt(2, ProfilerRunData::TotalOccur).toDouble(), 0);
    EXPECT_EQ(data.table().valueAt(3, ProfilerRunData::MaxTime).toDouble(), 7000);
}

// The page reads the run list and a run's data on workers; behind another run a command the user
// gives is refused, and the page's own read comes once that run has ended.
using SessionBusyProfiler = ProfilerTest;

TEST_F(SessionBusyProfiler, TheRunListAndDataAreReadOffTheGuiThreadAndShownWhenDone)
{
    createProfilerObjects();
    storeRun(1, QStringLiteral("stored"), {1'000'000, 2'000'000});
    TFrmTestWindow &window = newTestWindow(QStringLiteral("begin null; end;"));
    window.show();
    ASSERT_TRUE(GuiTest::waitFor([&window] { return !window.isConnecting(); }));
    TFrameProfiler &page = window.profilerPage();
    {
        // Under the suite's session guard a read on the GUI thread would stop the program here.
        const DatabaseLockHeld otherRun(*database);
        window.pages().setCurrentWidget(&page);
        ASSERT_TRUE(page.isReading());
        bool served = false;
        QTimer::singleShot(0, [&served] { served = true; });
        ASSERT_TRUE(GuiTest::waitFor([&served] { return served; })) << "the GUI thread serves events while the read waits";
        EXPECT_TRUE(page.isReading());
        EXPECT_EQ(page.runList().count(), 0) << "nothing is shown before the read has ended";
    }
    untilRead(page);
    ASSERT_EQ(page.runList().count(), 1);
    EXPECT_EQ(page.runList().currentText(), QStringLiteral("stored"));
    EXPECT_EQ(page.data().table().recordCount(), 2);
    EXPECT_EQ(page.data().maxTotalTime(), 2);
    EXPECT_EQ(page.grid().model()->rowCount(), 2);
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(SessionBusyProfiler, BehindAnotherRunTheUsersCommandsAreRefusedAndThePagesReadWaits)
{
    createProfilerObjects();
    storeRun(1, QStringLiteral("stored"), {1'000'000});
    TFrmTestWindow &window = newTestWindow(QStringLiteral("begin null; end;"));
    TFrameProfiler &page = showProfilerPage(window);
    ASSERT_EQ(page.runList().count(), 1);
    storeRun(2, QStringLiteral("newer"), {1'000'000});

    auto otherRun = std::make_unique<SessionRunScope>(&dm->OraSessionMain, QStringLiteral("SQL Window - long.sql"));
    const QString busy = SessionRuns::busyTextFor(QStringLiteral("SQL Window - long.sql"));
    const qsizetype first = database->journal().statements().size();
    answer = mrYes;
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Refresh", [&page] { page.action("tbRefreshProfilerTest").trigger(); }},
        {"Choose a run", [&page] { Q_EMIT page.runList().activated(0); }},
        {"Delete", [&page] { page.action("tbDeleteProfilerTest").trigger(); }},
        {"Rename", [&page] { page.action("tbRenameProfilerTest").trigger(); }}, // refused before it asks
        {"Execute with profiler", [&page] { page.executeButton().click(); }},
    };
    for (const auto &[name, command] : commands) {
        messages.clear();
        command();
        EXPECT_FALSE(page.isReading()) << name;
        EXPECT_EQ(messages.value(messages.size() - 1), busy) << name << ": " << messages.join("\n").toStdString();
    }
    const QStringList sent = journalSince(first).filter(QStringLiteral("plsql_profiler"), Qt::CaseInsensitive);
    EXPECT_TRUE(sent.isEmpty()) << sent.join("\n").toStdString();
    EXPECT_EQ(page.runList().count(), 1);

    messages.clear();
    page.Refresh_ProfilerTestsList(true);
    EXPECT_TRUE(page.isReading()) << "the page's read waits for the run";
    otherRun.reset();
    untilRead(page);
    EXPECT_EQ(page.runList().count(), 2);
    EXPECT_EQ(page.runList().currentText(), QStringLiteral("newer"));
    EXPECT_EQ(page.data().table().recordCount(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}
