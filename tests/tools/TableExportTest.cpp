/*
 * Drives the table export window end to end on the demo schema: each test makes its tables with
 * SQL, opens the window, selects tables, sets controls and reads back the written files, the
 * clipboard or the message list. The shared fixture owns a temporary folder and the window, and
 * its helpers wrap the asynchronous parts, so a signal spy is created before the action that makes
 * the signal fire. A usual test runs in the order SQL, commit, open(), controls, export helper,
 * comparison. Expected texts are compared almost byte for byte, so a change of quoting, line ends
 * or messages in the window shows up here.
 */
#include "core/errors/SilentAbort.h"
#include "core/services/ObjectMenuServices.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/TableDdl.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/ObjectMenuOperations.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/script/OracleScript.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/export/TFrmExportTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <shapefil.h>
#include <gtest/gtest.h>

namespace {

// The export window on Demo's DEMO tables, driven through its controls.
class TableExportTest : public DemoMainSession
{
protected:
    // The base SetUp runs first because the rest builds on its session. The menu operations are
    // handed over by unique_ptr, so the installed slot owns them until TearDown installs null.
    void SetUp() override
    {
        DemoMainSession::SetUp();
        ObjectMenuOps::install(std::make_unique<TObjectMenuOperations>());
        RegisterDdlOf(wjTable, TableDdl);
        ASSERT_TRUE(dir.isValid());
    }

    // Undoes SetUp in reverse: the window is destroyed first, while the menu operations and the
    // session of the base class still exist.
    void TearDown() override
    {
        window.reset();
        ObjectMenuOps::install(nullptr);
        DemoMainSession::TearDown();
    }

    // Runs one statement on the main session and does not commit by itself. Tests that insert or
    // delete rows therefore send their own commit before they export.
    void execute(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.execute();
    }

    // Rows of a query, each as its values' storage text joined by "|".
    QStringList rowsOf(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        // Set before opening so that recordCount below covers the whole result and not just a
        // first batch.
        query.setFetchAll(true);
        query.open();
        QStringList rows;
        for (int r = 0; r < query.recordCount(); ++r) {
            QStringList values;
            for (int f = 0; f < query.fieldCount(); ++f) {
                const QVariant value = query.valueAt(r, f);
                // A null gets a visible marker, so it can't be mistaken for an empty string: the
                // row (1, null) becomes "1|<null>".
                values.append(value.isValid() ? value.toString() : QStringLiteral("<null>"));
            }
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // Shows the window and returns once its table list has arrived, waiting up to 20 seconds. The
    // owner is set before show, and the spy exists before it too, so an early signal isn't lost. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void open()
    {
        window = std::make_unique<TFrmExportTables>();
        window->UserForFind = QStringLiteral("DEMO");
        QSignalSpy loaded(window.get(), &TFrmExportTables::tablesListLoaded);
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(loaded.wait(20000));
    }

    // Makes the tables the list's selection, in any order given.
    void choose(const QStringList &tables)
    {
        DataGrid &grid = *window->DBGridExportTables;
        // Without this, the tables of an earlier call would stay selected and be exported along
        // with the new ones.
        grid.selectionModel()->clearSelection();
        const MemTable &list = window->MT_ExpTables;
        const int nameField = list.fieldByName(QStringLiteral("TABLE_NAME")).index();
        // Names are compared exactly, case included, so a quoted table is passed as "Trg b" and an
        // ordinary one in upper case. A name that isn't in the list is skipped silently. Selection
        // follows the list's order, not the order of the argument.
        for (int record = 0; record < list.recordCount(); ++record)
            if (tables.contains(list.valueAt(record, nameField).toString())) {
                // A record's position in the data need not be its position in the grid, so the row
                // is looked up.
                const int row = grid.dataModel().rowOfRecord(record);
                // NoUpdate moves the current cell without touching the selection; the following
                // select then adds the whole row. With several tables, the last match ends up as
                // the current one.
                grid.selectionModel()->setCurrentIndex(grid.model()->index(row, 1), QItemSelectionModel::NoUpdate);
                grid.selectionModel()->select(grid.model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
    }

    // Reloads the list (for tables made after the window opened).
    void reload()
    {
        // The spy is made before the refresh so that it can't miss the signal.
        QSignalSpy loaded(window.get(), &TFrmExportTables::tablesListLoaded);
        window->RefreshTablesList();
        ASSERT_TRUE(loaded.wait(20000));
    }

    // Clicks Export and waits for the end of the run.
    void runExport(QPushButton &button)
    {
        // Works for failing runs as well, since exportEnded also comes when the server refuses the
        // statement. It doesn't suit input errors found before the start, because isExporting must
        // be true directly after the click. Tests for those call the click handler themselves.
        QSignalSpy ended(window.get(), &TFrmExportTables::exportEnded);
        button.click();
        ASSERT_TRUE(window->isExporting());
        EXPECT_EQ(window->PageControl->currentWidget(), window->TabExporting);
        ASSERT_TRUE(ended.wait(60000));
        EXPECT_FALSE(window->isExporting());
    }

    // If the file can't be opened, this records a failure and returns an empty array; the test
    // goes on with that.
    QByteArray fileBytes(const QString &name)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // The CSV tab's export of the one table into `name`.
    QString exportCsv(const QString &table, const QString &name)
    {
        choose({table});
        window->PageControl->setCurrentIndex(3);
        // The blanks around the path are deliberate: the window has to trim them, which the first
        // CSV test checks by reading the edit field afterwards.
        window->ECSVOutputFile->setText(QStringLiteral("  ") + dir.filePath(name) + QStringLiteral(" "));
        runExport(*window->btnExportCSV);
        const QByteArray bytes = fileBytes(name);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its byte-order mark";
        // Skips the three bytes of the byte-order mark, so callers compare the text alone.
        return QString::fromUtf8(bytes.mid(3));
    }

    // Unlike the CSV helper, this takes several tables and strips nothing from the start, as
    // scripts are written without a byte-order mark. After a failed export it returns whatever the
    // file holds then.
    QString exportSql(const QStringList &tables, const QString &name)
    {
        choose(tables);
        window->PageControl->setCurrentIndex(1);
        window->ESQLScriptOutputFile->setText(dir.filePath(name));
        runExport(*window->btnExportSQLScripts);
        return QString::fromUtf8(fileBytes(name));
    }

    // Executes a whole exported script, with its many statements, on the main session.
    void runScript(const QString &text)
    {
        OracleScript script;
        script.setSession(&dm->OraSessionMain);
        script.setSql(text);
        script.execute();
    }

    // `count` rows of (id, text) in a new table.
    void makeNumberedTable(const QString &table, int count)
    {
        execute(QStringLiteral("create table %1 (id number(9), note varchar2(40))").arg(table));
        // The recursion starts at 1 and adds one while i is below the count, so a count of 3 gives
        // ids 1, 2 and 3 with notes up to "row number 3". A count below 1 would still give one
        // row.
        execute(QStringLiteral("insert into %1 with recursive n(i) as (select 1 from dual union all "
                               "select i + 1 from n where i < %2) select i, 'row number ' || i from n")
                    .arg(table)
                    .arg(count));
        execute(QStringLiteral("commit"));
    }

    // The folder and its files vanish with the fixture, so each test starts with an empty one and
    // may reuse file names.
    QTemporaryDir dir;
    std::unique_ptr<TFrmExportTables> window;
};

TEST_F(TableExportTest, CsvQuotesEveryValueAndDoublesQuotesAndAValueWithDelimiterOrLineBreakStaysOneValue)
{
    execute(QStringLiteral("create table csv_t (n number(5), s varchar2(20), t varchar2(20))"));
    execute(QStringLiteral("insert into csv_t values (1, null, 'x')"));
    execute(QStringLiteral("insert into csv_t values (2, 'a;b', 'say \"hi\"')"));
    execute(QStringLiteral("insert into csv_t values (3, 'two' || chr(13) || chr(10) || 'lines', 'it''s')"));
    execute(QStringLiteral("commit"));
    open();
    // Quote and delimiter are combo box positions. As the expected texts show, quote 0 quotes only
    // where needed, 1 puts double quotes around everything and 2 single quotes; delimiter 0 is a
    // tab, 1 a semicolon and 2 a comma.
    struct Case
    {
        int quote;
        int delimiter;
        bool header;
        QString expected;
    };
    // What needs care depends on the pair chosen. The value a;b is quoted in the second case,
    // where the semicolon delimits, but stays bare in the last one, where the tab does. Only the
    // quote character in use is doubled: with single quotes, it's becomes 'it''s' while "hi" stays
    // as it is. A null is written as an empty value.
    const Case cases[] = {
        {1, 1, true,
         QStringLiteral("\"N\";\"S\";\"T\"\r\n\"1\";\"\";\"x\"\r\n\"2\";\"a;b\";\"say \"\"hi\"\"\"\r\n"
                        "\"3\";\"two\r\nlines\";\"it's\"\r\n")},
        {0, 1, false,
         QStringLiteral("1;;x\r\n2;\"a;b\";\"say \"\"hi\"\"\"\r\n3;\"two\r\nlines\";it's\r\n")},
        {2, 2, false, QStringLiteral("'1','','x'\r\n'2','a;b','say \"hi\"'\r\n'3','two\r\nlines','it''s'\r\n")},
        {0, 0, false, QStringLiteral("1\t\tx\r\n2\ta;b\t\"say \"\"hi\"\"\"\r\n3\t\"two\r\nlines\"\tit's\r\n")},
    };
    // No archive is wanted here, and compression would otherwise be on.
    window->CBCSVCompress->setChecked(false);
    int n = 0;
    for (const Case &c : cases) {
        window->CBQuote->setCurrentIndex(c.quote);
        window->CBDelimiter->setCurrentIndex(c.delimiter);
        window->CBCSVAddFieldNames->setChecked(c.header);
        // Each case gets its own file, t1.csv to t4.csv, so no case can pass on the output of
        // another.
        const QString name = QStringLiteral("t%1.csv").arg(++n);
        const QString text = exportCsv(QStringLiteral("CSV_T"), name);
        EXPECT_EQ(text.toStdString(), c.expected.toStdString()) << n;
        EXPECT_EQ(messages.last(), QStringLiteral("Export finished!"));
    }
    EXPECT_EQ(window->ECSVOutputFile->text(), dir.filePath(QStringLiteral("t4.csv"))) << "trimmed and written back";
    EXPECT_EQ(window->PageControl->currentIndex(), 3) << "the CSV tab returns";
    // The progress tab is visible during a run only, so it must be hidden again by now.
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TabExporting)));

    // The where text and the column choice of the fields selection; the archive beside the file.
    window->CBCSVCompress->setChecked(true);
    // Quote 0, delimiter 0 and no header are still set from the last case. The condition drops row
    // 1, and the field choice puts T before N although the table has them the other way round, so
    // row 2 becomes the quoted text, a tab and 2.
    window->ECSVWhere->setText(QStringLiteral("n > 1  "));
    window->FSelectedFields = QStringLiteral("T, N");
    choose({QStringLiteral("CSV_T")});
    window->FSelectedFields = QStringLiteral("T, N");
    window->ECSVOutputFile->setText(dir.filePath(QStringLiteral("some.csv")));
    runExport(*window->btnExportCSV);
    EXPECT_EQ(QString::fromUtf8(fileBytes(QStringLiteral("some.csv")).mid(3)).toStdString(),
              "\"say \"\"hi\"\"\"\t2\r\nit's\t3\r\n");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("some.csv.zip"))));
}

// Compress is on by default: three formats of one table exported into one folder leave three archives.
TEST_F(TableExportTest, CompressedExportsOfOneTableStandSideBySide)
{
    open();
    choose({QStringLiteral("JOBS")});
    // The fields are given the folder instead of a file, so the window has to form the names from
    // the table: JOBS.csv, JOBS.xml and JOBS.dbf.
    for (QLineEdit *folder : {window->ECSVOutputFile, window->EXMLOutputFile, window->EDBFOutputFile})
        folder->setText(dir.path());
    window->PageControl->setCurrentIndex(3);
    runExport(*window->btnExportCSV);
    runExport(*window->btnExportXML);
    // The DBF export refuses to start until the field list has been loaded for the selected table.
    window->btnDBFRefreshFields->click();
    runExport(*window->btnExportDBF);
    EXPECT_EQ(messages.last(), QStringLiteral("Export finished!"));
    for (const char *name : {"JOBS.csv", "JOBS.xml", "JOBS.dbf"}) {
        // The archive's name keeps the format's extension, as in JOBS.csv.zip. With JOBS.zip
        // alone, each export would overwrite the one before. A zip stores its entry names
        // uncompressed, so a plain byte search finds them.
        EXPECT_TRUE(fileBytes(QString::fromLatin1(name) + QStringLiteral(".zip")).contains(name)) << "the archive holds its file";
    }
    EXPECT_EQ(window->EDBFOutputFile->text(), dir.path()) << "the folder stays for the next table";
}

TEST_F(TableExportTest, CsvChecksItsInputsAndGoesToTheClipboardWhenAsked)
{
    open();
    window->ECSVOutputFile->setText(QStringLiteral("   "));
    choose({QStringLiteral("JOBS")});
    // The handler is called directly, not through a click, so that the exception reaches the test
    // instead of passing through Qt's signal delivery. A path of blanks counts as no path.
    EXPECT_THROW(window->btnExportCSVClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Please choose the file for saving."));
    choose({QStringLiteral("JOBS"), QStringLiteral("DEPARTMENTS")});
    // The path is still blank here, so getting the message about the tables shows that their
    // number is checked before the file.
    EXPECT_THROW(window->btnExportCSVClick(), SilentAbort);
    EXPECT_EQ(messages.last().toStdString(), "For CSV export one table only could be selected.");
    EXPECT_FALSE(window->isExporting());

    // A where text the server refuses: the message with the statement, and the window comes back.
    choose({QStringLiteral("JOBS")});
    window->ECSVOutputFile->setText(dir.filePath(QStringLiteral("jobs.csv")));
    window->ECSVWhere->setText(QStringLiteral("no_such_column = 1"));
    // A bad condition is not found before the start: the run begins normally and fails once the
    // server has parsed the statement. That is why runExport fits here.
    runExport(*window->btnExportCSV);
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains(QLatin1String("ORA-00904"))) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().endsWith(QLatin1String("\r\n\r\nselect * from JOBS where no_such_column = 1")))
        << "a failure is said alone, never followed by \"Export finished!\"";

    window->ECSVWhere->clear();
    window->CBCSVToClipboard->setChecked(true);
    // With the clipboard as target, an empty file name is accepted. The clipboard is emptied as
    // well, so that older text can't satisfy the checks.
    window->ECSVOutputFile->clear();
    QApplication::clipboard()->clear();
    runExport(*window->btnExportCSV);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QLatin1String("\"JOB_ID\";"))) << copied.left(80).toStdString();
    // One line end per row and one for the header line.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), rowsOf(QStringLiteral("select * from jobs")).size() + 1);
}

TEST_F(TableExportTest, DecimalCommaLocaleShowsInTheCsvButNotInTheScriptsLiterals)
{
    execute(QStringLiteral("create table money_t (id number(5), amount number(10,2), ratio binary_double)"));
    execute(QStringLiteral("insert into money_t values (1, 1234.5, 0.25)"));
    execute(QStringLiteral("commit"));
    // A default-constructed QLocale is a copy of the current default, which makes this the value
    // to restore later.
    const QLocale before;
    // Set before the window opens. The default locale belongs to the whole process and would
    // affect later tests if it stayed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    window->CBQuote->setCurrentIndex(0);
    // With a semicolon as delimiter, 1234,5 needs no quotes although it contains a comma.
    window->CBDelimiter->setCurrentIndex(1);
    window->CBCSVAddFieldNames->setChecked(false);
    window->CBCSVCompress->setChecked(false);
    const QString csv = exportCsv(QStringLiteral("MONEY_T"), QStringLiteral("money.csv"));
    const QString script = exportSql({QStringLiteral("MONEY_T")}, QStringLiteral("money.sql"));
    // Restored before the checks. The helpers' ASSERTs leave only the helpers, so this line is
    // reached even when an export fails.
    QLocale::setDefault(before);
    // Both spellings are accepted, because the column has two decimals and the trailing zero may
    // or may not be shown.
    EXPECT_TRUE(csv.contains(QStringLiteral("1;1234,5;0,25\r\n")) || csv.contains(QStringLiteral("1;1234,50;0,25\r\n")))
        << csv.toStdString();
    // A decimal comma in a literal would split one value into two and break the INSERT, so the
    // script must keep the point in any locale.
    EXPECT_TRUE(script.contains(QStringLiteral("values (1, 1234.5, 0.25);"))) << script.toStdString();
}

TEST_F(TableExportTest, BreakLeavesWholeLinesAndTheWindowComesBack)
{
    // The table is large so that the run is still going when the test clicks Break.
    makeNumberedTable(QStringLiteral("big_t"), 60000);
    open();
    choose({QStringLiteral("BIG_T")});
    window->PageControl->setCurrentIndex(3);
    window->CBCSVCompress->setChecked(true);
    window->ECSVOutputFile->setText(dir.filePath(QStringLiteral("big.csv")));
    // runExport can't be used here, as it waits for the end of the run and leaves no moment to
    // interrupt it.
    QSignalSpy ended(window.get(), &TFrmExportTables::exportEnded);
    window->btnExportCSV->click();
    // Waiting for the counter makes sure that rows have been processed before the break.
    ASSERT_TRUE(GuiTest::waitFor([this] { return window->LabelRecExporting->text().endsWith(QLatin1String("rows exported...")); }, 20000));
    EXPECT_TRUE(window->LabelTimeExporting->text().isEmpty() || window->LabelTimeExporting->text().startsWith(QLatin1String("Time: ")));
    window->bBreak->click();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(messages.last(), QStringLiteral("The export was cancelled. The file \"%1\" holds the rows written before the break.")
                                   .arg(dir.filePath(QStringLiteral("big.csv"))));
    const QStringList lines = QString::fromUtf8(fileBytes(QStringLiteral("big.csv")).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.last().isEmpty()) << "the file ends with a whole line";
    // Two entries are not rows: the header at index 0 and the empty string after the last line
    // end. A file with 100 rows splits into 102 entries.
    EXPECT_LT(lines.size() - 2, 60000);
    // Since the header takes index 0, the index of a line equals the id of its row: entry 1 must
    // be "1";"row number 1". A gap, a repeat or a line cut short fails at once.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines.at(i), QStringLiteral("\"%1\";\"row number %1\"").arg(i)) << i;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("big.zip")))) << "nothing packed after Break";
    EXPECT_EQ(window->PageControl->currentIndex(), 3);

    // Closing while a worker runs asks, stops it and waits for its end inside the event loop.
    window->btnExportCSV->click();
    ASSERT_TRUE(window->isExporting());
    // This is the reply the fixture gives to the window's question. With No, close() returns false
    // and the run continues; with Yes, the run has already ended when close() returns.
    answer = mrNo;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isExporting());
    answer = mrYes;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isExporting());
}

// The XML and DBF files are written in one piece on a worker: the window answers meanwhile and a
// Break leaves the former file as it was.
TEST_F(TableExportTest, XmlAndDbfRunOnAWorkerAndABreakKeepsTheFormerFile)
{
    makeNumberedTable(QStringLiteral("big_t"), 60000);
    open();
    choose({QStringLiteral("BIG_T")});
    // Needed once for the DBF case below; the selection doesn't change between the two cases.
    window->btnDBFRefreshFields->click();
    struct Case
    {
        int tab;
        QLineEdit *file;
        QCheckBox *compress;
        QPushButton *button;
        const char *name;
    };
    // The cases hold pointers to the window's own controls, so the window must exist before this
    // table is built.
    for (const Case &c : {Case{2, window->EXMLOutputFile, window->CBXMLCompress, window->btnExportXML, "big.xml"},
                          Case{4, window->EDBFOutputFile, window->CBDBFCompress, window->btnExportDBF, "big.dbf"}}) {
        const QString fileName = dir.filePath(QString::fromLatin1(c.name));
        // Puts known content under the target name. Finding it unchanged after the break shows
        // that an unfinished export never touched the file.
        QFile former(fileName);
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
        former.write("former");
        former.close();
        window->PageControl->setCurrentIndex(c.tab);
        c.compress->setChecked(true);
        c.file->setText(fileName);
        QSignalSpy ended(window.get(), &TFrmExportTables::exportEnded);
        c.button->click();
        ASSERT_TRUE(window->isExporting()) << c.name;
        ASSERT_TRUE(GuiTest::waitFor([this] { return window->LabelRecExporting->text().endsWith(QLatin1String("rows exported...")); }, 20000));
        window->bBreak->click();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(fileBytes(QString::fromLatin1(c.name)), QByteArray("former")) << c.name;
        EXPECT_EQ(messages.last(), QStringLiteral("The export was cancelled. The file \"%1\" was left as it was.").arg(fileName));
        EXPECT_FALSE(QFile::exists(fileName + QStringLiteral(".zip"))) << "nothing packed after Break";
    }
}

TEST_F(TableExportTest, ScriptsCommitIntervalsHintsAndStatementsAroundTheRows)
{
    execute(QStringLiteral("create table three_t (id number(5), name varchar2(10))"));
    for (int i = 1; i <= 3; ++i)
        execute(QStringLiteral("insert into three_t values (%1, 'n%1')").arg(i));
    execute(QStringLiteral("create table empty_t (id number(5))"));
    execute(QStringLiteral("commit"));
    open();
    // An INSERT is followed by one blank line, and a commit has an extra line end before it. The
    // expected scripts are put together from these pieces.
    const QString insert1 = QStringLiteral("Insert into THREE_T (ID, NAME)\r\nvalues (1, 'n1');\r\n\r\n");
    const QString insert2 = QStringLiteral("Insert into THREE_T (ID, NAME)\r\nvalues (2, 'n2');\r\n\r\n");
    const QString insert3 = QStringLiteral("Insert into THREE_T (ID, NAME)\r\nvalues (3, 'n3');\r\n\r\n");
    const QString commit = QStringLiteral("\r\nCommit;\r\n\r\n");
    struct Case
    {
        const char *name;
        int commitEvery;
        QString hint;
        QString expected;
    };
    const QString hinted = QStringLiteral("Insert /*+ parallel */ into THREE_T (ID, NAME)\r\nvalues (1, 'n1');\r\n\r\n");
    // A commit always closes a table that has rows, and the interval adds its own. With 2, three
    // rows give a commit after row 2 and one at the end; with 3, the interval's commit and the
    // closing one follow each other directly; 0 leaves just the closing one. The three spellings
    // of the hint must all come out as the same comment.
    const Case cases[] = {
        {"every 2", 2, {}, insert1 + insert2 + commit + insert3 + commit},
        {"never", 0, {}, insert1 + insert2 + insert3 + commit},
        {"every 3", 3, {}, insert1 + insert2 + insert3 + commit + commit},
        {"hint", 0, QStringLiteral("parallel"), hinted},
        {"hint with plus", 0, QStringLiteral("+parallel"), hinted},
        {"hint as comment", 0, QStringLiteral("/*+ parallel */"), hinted},
    };
    for (const Case &c : cases) {
        window->SESQLScriptCommitEvery->setValue(c.commitEvery);
        window->CBSQLHints->setCurrentText(c.hint);
        const QString script = exportSql({QStringLiteral("THREE_T")}, QStringLiteral("three.sql"));
        // The hint cases give only the first INSERT as expected text, so just the beginning is
        // compared.
        if (c.hint.isEmpty())
            EXPECT_EQ(script.toStdString(), c.expected.toStdString()) << c.name;
        else
            EXPECT_TRUE(script.startsWith(c.expected)) << c.name << script.toStdString();
    }
    EXPECT_FALSE(fileBytes(QStringLiteral("three.sql")).startsWith("\xEF\xBB\xBF")) << "no byte-order mark";

    // An empty table with Drop and Create: the two statements and no INSERT, no commit.
    window->CBSQLHints->setCurrentText({});
    window->CBSQLScriptsDropTables->setChecked(true);
    window->CBSQLScriptsCreateTables->setChecked(true);
    const QString empty = exportSql({QStringLiteral("EMPTY_T")}, QStringLiteral("empty.sql"));
    EXPECT_TRUE(empty.startsWith(QStringLiteral("Drop table EMPTY_T cascade constraints;\r\n\r\n"))) << empty.toStdString();
    EXPECT_TRUE(empty.contains(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) << empty.toStdString();
    EXPECT_FALSE(empty.contains(QLatin1String("Insert")));
    EXPECT_FALSE(empty.contains(QLatin1String("Commit")));

    // Truncate checked before Drop: disabled, and still written.
    window->CBSQLScriptsDropTables->setChecked(false);
    window->CBSQLScriptsCreateTables->setChecked(false);
    window->CBSQLScriptsTruncateTables->setChecked(true);
    window->CBSQLScriptsDeleteRecords->setChecked(true);
    // The order matters: Truncate is checked first and then disabled by checking Drop. Its check
    // mark survives, and the statement is written all the same.
    window->CBSQLScriptsDropTables->setChecked(true);
    EXPECT_FALSE(window->CBSQLScriptsTruncateTables->isEnabled());
    // The condition applies to the DELETE and to the exported rows alike, so of the three rows
    // only the third is written. The statements come in the order drop, truncate, delete, then the
    // rows and their commit.
    window->ESQLScriptWhere->setText(QStringLiteral("id > 2"));
    const QString around = exportSql({QStringLiteral("THREE_T")}, QStringLiteral("around.sql"));
    EXPECT_EQ(around.toStdString(), QString(QStringLiteral("Drop table THREE_T cascade constraints;\r\n\r\nTruncate table THREE_T;\r\n\r\n"
                                     "Delete from THREE_T where id > 2;\r\n\r\n")
                  + insert3 + commit).toStdString());
}

// A later table failing keeps the whole tables before it, never a part of the failing one (its DROP
// without its rows), and says so; a failing first table leaves the former file.
TEST_F(TableExportTest, AScriptKeepsTheTablesBeforeAFailingOne)
{
    execute(QStringLiteral("create table first_t (id number(5), name varchar2(10))"));
    execute(QStringLiteral("insert into first_t values (1, 'one')"));
    execute(QStringLiteral("create table second_t (id number(5))"));
    execute(QStringLiteral("commit"));
    open();
    window->CBSQLScriptsDropTables->setChecked(true);
    window->ESQLScriptWhere->setText(QStringLiteral("name is not null")); // second_t has no NAME
    // The condition is used for both tables. FIRST_T passes; SECOND_T fails with ORA-00904, and
    // even its DROP is missing from the file. This relies on the list showing FIRST_T first.
    const QString script = exportSql({QStringLiteral("FIRST_T"), QStringLiteral("SECOND_T")}, QStringLiteral("two.sql"));
    EXPECT_EQ(script.toStdString(), "Drop table FIRST_T cascade constraints;\r\n\r\n"
                                    "Insert into FIRST_T (ID, NAME)\r\nvalues (1, 'one');\r\n\r\n\r\nCommit;\r\n\r\n");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("ORA-00904"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("\r\n\r\nThe file holds the tables before SECOND_T.")))
        << messages.last().toStdString();

    // Now the failing table is exported alone over the same file. No table was completed, so the
    // former content stays and the message has no sentence about tables held.
    const QByteArray former = fileBytes(QStringLiteral("two.sql"));
    exportSql({QStringLiteral("SECOND_T")}, QStringLiteral("two.sql"));
    EXPECT_EQ(fileBytes(QStringLiteral("two.sql")), former);
    EXPECT_FALSE(messages.last().contains(QStringLiteral("The file holds"))) << messages.last().toStdString();
}

TEST_F(TableExportTest, ScriptsDisableAndEnableOnlyEachTablesOwnTriggers)
{
    execute(QStringLiteral("create table trg_a (id number(5))"));
    // A quoted name with a blank, for both the table and its trigger, checks that names are quoted
    // in the script where they need it and left bare elsewhere. This table has no rows, so its
    // part consists of the disable and enable statements, with no INSERT or commit between them.
    execute(QStringLiteral("create table \"Trg b\" (id number(5))"));
    execute(QStringLiteral("create trigger trg_a_bi before insert on trg_a for each row begin null; end;"));
    execute(QStringLiteral("create trigger \"b Trigger\" before insert on \"Trg b\" for each row begin null; end;"));
    execute(QStringLiteral("insert into trg_a values (1)"));
    execute(QStringLiteral("commit"));
    open();
    window->CBSQLScriptsDisableTriggers->setChecked(true);
    const QString script = exportSql({QStringLiteral("TRG_A"), QStringLiteral("Trg b")}, QStringLiteral("trg.sql"));
    const QString a = QStringLiteral("Alter trigger DEMO.TRG_A_BI disable;\r\n\r\n"
                                     "Insert into TRG_A (ID)\r\nvalues (1);\r\n\r\n\r\nCommit;\r\n\r\n"
                                     "Alter trigger DEMO.TRG_A_BI enable;\r\n\r\n");
    const QString b = QStringLiteral("Alter trigger DEMO.\"b Trigger\" disable;\r\n\r\n"
                                     "Alter trigger DEMO.\"b Trigger\" enable;\r\n\r\n");
    // Either order is right, because the order of the two names in the list isn't what is tested.
    // Each table's statements must stay together, though.
    EXPECT_TRUE(script == a + b || script == b + a) << script.toStdString();
}

TEST_F(TableExportTest, ScriptRunIntoAnEmptiedCopyGivesBackTheSameRows)
{
    // One column list for both tables, so that the rows can be copied with select *.
    const QString kinds = QStringLiteral("(id number(5), amount number(12,3), plain number, at_date date, "
                                         "at_ts timestamp(6), note varchar2(100), body clob, raw_b blob)");
    execute(QStringLiteral("create table kinds_t ") + kinds);
    execute(QStringLiteral("create table kinds_copy ") + kinds);
    // The values aim at what is hard to write as a literal: a number with more digits than a
    // double holds, fractions of a second, and a string containing a quote, a semicolon and a line
    // break, which must not end the statement early. The CLOB asks for 10 + 5000 characters, more
    // than the 4000 bytes of an ordinary Oracle string literal.
    execute(QStringLiteral("insert into kinds_t values (1, 1234.125, 12345678901234567890.5, "
                           "to_date('2024-02-29 13:45:59', 'yyyy-mm-dd hh24:mi:ss'), "
                           "to_timestamp('2024-02-29 13:45:59.123', 'yyyy-mm-dd hh24:mi:ss.ff3'), "
                           "'it''s; \"quoted\"' || chr(10) || 'next line', 'clob text ' || rpad('x', 5000, 'y'), null)"));
    execute(QStringLiteral("insert into kinds_t values (2, null, -0.001, to_date('1999-12-31', 'yyyy-mm-dd'), null, "
                           "null, null, null)"));
    execute(QStringLiteral("insert into kinds_copy select * from kinds_t"));
    execute(QStringLiteral("commit"));
    // Leaves out raw_b, which the script doesn't carry, and reads the CLOB as text so that it can
    // be compared.
    const QString columns = QStringLiteral("id, amount, plain, at_date, at_ts, note, to_char(body)");
    const QStringList before = rowsOf(QStringLiteral("select %1 from kinds_copy order by id").arg(columns));
    ASSERT_EQ(before.size(), 2);

    open();
    window->CBSQLScriptsDropTables->setChecked(true);
    window->CBSQLScriptsCreateTables->setChecked(true);
    const QString script = exportSql({QStringLiteral("KINDS_COPY")}, QStringLiteral("kinds.sql"));
    EXPECT_TRUE(script.contains(QLatin1String("to_clob("))) << "the long CLOB goes as pieces";
    // The bracket is part of the check. RAW_B is the last column, so it would stand right before
    // the bracket in an INSERT's column list, whereas CREATE TABLE names it followed by its type.
    EXPECT_FALSE(script.contains(QLatin1String("RAW_B)"))) << "BLOBs stay out";
    // The copy is emptied first, so the rows found afterwards can only come from the script.
    execute(QStringLiteral("delete from kinds_copy"));
    execute(QStringLiteral("commit"));
    runScript(script);
    EXPECT_EQ(rowsOf(QStringLiteral("select %1 from kinds_copy order by id").arg(columns)).join('\n').toStdString(),
              before.join('\n').toStdString());
}

} // namespace

namespace {

// The chosen field's row of the DBF list, edited as the grid's editor does.
void editDbfField(MemTable &fields, const QString &column, int fieldIndex, const QVariant &value)
{
    // Rows are found by the original column name, which still works after the exported name has
    // been changed. The record stays current, and the DBF test reads recNo() right after a call.
    // Callers use index 0 for the flag that includes a field and 2 for its exported name.
    ASSERT_TRUE(fields.locate(QStringLiteral("OriginalFieldName"), column));
    fields.edit();
    fields.setValue(fieldIndex, value);
    fields.post();
}

TEST_F(TableExportTest, XmlIsValidWithOddNamesNullsAndReadableOnOrOff)
{
    execute(QStringLiteral("create table \"Odd Table\" (id number(5), \"A B\" varchar2(20), \"X<Y\" varchar2(20), memo varchar2(40))"));
    execute(QStringLiteral("insert into \"Odd Table\" values (1, 'a & b', null, '<tag> \"q\" ''s')"));
    execute(QStringLiteral("insert into \"Odd Table\" values (2, null, 'y', 'pl' || chr(1) || 'ain')"));
    execute(QStringLiteral("commit"));
    open();
    choose({QStringLiteral("Odd Table")});
    window->PageControl->setCurrentIndex(2);
    window->CBXMLCompress->setChecked(false);
    // Two rows of four columns make 8 elements, and two of the values are null, which leaves 6
    // without empties. The readable form has 7 line ends for the declaration, the root's two tags
    // and the rows' four tags, plus one per column: 15 or 13. The compact form has just two.
    struct Case
    {
        bool readable;
        bool empties;
        int lines;
        int elements; // column elements in the document
    };
    for (const Case &c : {Case{true, true, 15, 8}, Case{false, true, 2, 8}, Case{true, false, 13, 6}}) {
        window->CBXMLReadable->setChecked(c.readable);
        window->CBXMLAddEmptyRecord->setChecked(c.empties);
        window->EXMLOutputFile->setText(dir.filePath(QStringLiteral("odd.xml")));
        runExport(*window->btnExportXML);
        EXPECT_EQ(messages.last(), QStringLiteral("Export finished!"));
        const QByteArray bytes = fileBytes(QStringLiteral("odd.xml"));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), c.lines) << c.readable << c.empties;
        QXmlStreamReader xml(bytes);
        QStringList path;
        QStringList seen;
        int elements = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                path.append(xml.name().toString());
                // Depth three is root, row, column. The text is gathered as row/element[name
                // attribute]=value, for example "row_1/A_B[A B]=a & b".
                if (path.size() == 3) {
                    ++elements;
                    const QString entry = path.at(1) + u'/' + xml.name().toString() + u'['
                        + xml.attributes().value(QStringLiteral("name")).toString() + QStringLiteral("]=");
                    seen.append(entry + xml.readElementText());
                    // readElementText has already consumed the end tag, so the loop won't see it
                    // and the name must be removed here. Otherwise the depth would be wrong for
                    // the next column.
                    path.removeLast();
                }
            } else if (xml.isEndElement()) {
                path.removeLast();
            }
        }
        // Unescaped markup or an invalid element name in the file would end the parsing with an
        // error here.
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(elements, c.elements);
        EXPECT_TRUE(seen.contains(QStringLiteral("row_1/A_B[A B]=a & b"))) << seen.join('\n').toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("row_1/memo[]=<tag> \"q\" 's")));
        // Characters not allowed in an element name become underscores, and the real name goes
        // into the attribute. Where the name needs no change, as with memo, there is no attribute
        // and the brackets stay empty.
        EXPECT_TRUE(seen.contains(QStringLiteral("row_2/X_Y[X<Y]=y")));
        EXPECT_TRUE(seen.contains(QStringLiteral("row_2/memo[]=plain"))) << "a control character XML forbids is dropped";
        EXPECT_EQ(seen.contains(QStringLiteral("row_1/X_Y[X<Y]=")), c.empties);
    }
    EXPECT_TRUE(fileBytes(QStringLiteral("odd.xml")).contains("<Odd_Table name=\"Odd Table\">"));
}

TEST_F(TableExportTest, DbfFieldsAreCheckedAndTheFileReadsBackWithTheirTypes)
{
    execute(QStringLiteral("create table dbf_t (id number(6), amount number(10,2), plain number, "
                           "note varchar2(4000), born date, skipped varchar2(5), code number(18))"));
    execute(QStringLiteral("insert into dbf_t values (1, -12345.678, 2.5, 'café', to_date('2001-02-03', 'yyyy-mm-dd'), 'x', 7)"));
    execute(QStringLiteral("insert into dbf_t values (2, null, null, null, null, null, null)"));
    execute(QStringLiteral("commit"));
    open();
    choose({QStringLiteral("DBF_T")});
    window->PageControl->setCurrentIndex(4);
    window->CBDBFCompress->setChecked(false);
    window->EDBFOutputFile->setText(dir.filePath(QStringLiteral("t.dbf")));
    // Nothing has loaded the field list yet, so the handler has to stop before any run starts.
    EXPECT_THROW(window->btnExportDBFClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Please click button \"Refresh fields\" before export."));
    window->btnDBFRefreshFields->click();
    MemTable &fields = window->MT_DBF_Fields;
    ASSERT_EQ(fields.recordCount(), 7);

    editDbfField(fields, QStringLiteral("AMOUNT"), 2, QStringLiteral("AMOUNT_LONG"));
    const GridCellKinds &painted = window->DBGridFieldsSelection->cellKinds();
    // recNo counts from 1 and the grid's rows from 0.
    const int amount = fields.recNo() - 1;
    EXPECT_EQ(painted.background(amount, 1).color(), QColor(Qt::red)) << "an 11-character name is red";
    // Takes some other row, the second if AMOUNT is the first, to show that only the offending
    // name is painted.
    EXPECT_EQ(painted.background(amount == 0 ? 1 : 0, 1).style(), Qt::NoBrush);
    EXPECT_THROW(window->btnExportDBFClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Error:\r\nField AMOUNT_LONG have very long field name (max 10 characters).\r\n"));
    // The new name clashes with ID although the case differs, so names are compared without regard
    // to case.
    editDbfField(fields, QStringLiteral("AMOUNT"), 2, QStringLiteral("id"));
    EXPECT_THROW(window->btnExportDBFClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Error:\r\nField id is named twice.\r\n")) << "the later field in column order";
    editDbfField(fields, QStringLiteral("AMOUNT"), 2, QStringLiteral("SUM"));
    // Takes one of the seven fields out, which leaves the six expected in the file below.
    editDbfField(fields, QStringLiteral("SKIPPED"), 0, false);

    // A value too wide for its field (whole numbers take at most 15): the row and field are named, no
    // file is left.
    execute(QStringLiteral("insert into dbf_t values (3, -99999999.99, null, null, null, null, 123456789012345678)"));
    execute(QStringLiteral("commit"));
    // The run starts in spite of the NOTE warning, since a VARCHAR2(4000) column is merely limited
    // to 254 characters. The wide value is found later, while the rows are being written.
    runExport(*window->btnExportDBF);
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages.at(messages.size() - 2).startsWith(QLatin1String("Warning:\r\nNOTE field can be set to 254")));
    EXPECT_TRUE(messages.last().startsWith(QLatin1String("Row 3: "))) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains(QLatin1String("CODE")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.dbf"))));
    execute(QStringLiteral("delete from dbf_t where id = 3"));
    execute(QStringLiteral("commit"));

    for (const bool oem : {false, true}) {
        window->CBDBFOEM->setChecked(oem);
        runExport(*window->btnExportDBF);
        ASSERT_EQ(messages.last(), QStringLiteral("Export finished!"));
        const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("t.dbf")));
        DBFHandle dbf = DBFOpen(file.constData(), "rb");
        ASSERT_NE(dbf, nullptr);
        // Widths follow from the column types: NUMBER(6) needs 6 digits and a sign, so 7;
        // NUMBER(10,2) needs 10 digits, point and sign, so 12. NUMBER(18) would need more but
        // stops at 15. The library reports that field as FTDouble even with no decimals, because
        // it is too wide for an integer.
        struct Field
        {
            const char *name;
            DBFFieldType type;
            int width;
            int decimals;
        };
        // NUMBER(p, s) fields hold every value of the column: digits, point and sign.
        // In the table's column order, as the field list offered them.
        const Field expected[] = {{"ID", FTInteger, 7, 0},    {"SUM", FTDouble, 12, 2}, {"PLAIN", FTDouble, 20, 10},
                                  {"NOTE", FTString, 254, 0}, {"BORN", FTDate, 8, 0},   {"CODE", FTDouble, 15, 0}};
        ASSERT_EQ(DBFGetFieldCount(dbf), 6);
        for (int i = 0; i < 6; ++i) {
            char name[12] = {};
            int width = 0;
            int decimals = 0;
            const DBFFieldType type = DBFGetFieldInfo(dbf, i, name, &width, &decimals);
            EXPECT_STREQ(name, expected[i].name);
            EXPECT_EQ(type, expected[i].type) << name;
            EXPECT_EQ(width, expected[i].width) << name;
            EXPECT_EQ(decimals, expected[i].decimals) << name;
        }
        ASSERT_EQ(DBFGetRecordCount(dbf), 2);
        EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 1), "-12345.68") << "extra decimals rounded";
        EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 4), "20010203");
        EXPECT_EQ(DBFReadIntegerAttribute(dbf, 0, 5), 7);
        EXPECT_EQ(DBFReadIntegerAttribute(dbf, 0, 0), 1);
        EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 2), "2.5000000000") << "the field's declared decimals";
        EXPECT_TRUE(DBFIsAttributeNULL(dbf, 1, 1));
        // The library returns a pointer into a buffer of its own, which later reads and DBFClose
        // may invalidate. QByteArray makes a copy.
        const QByteArray note = DBFReadStringAttribute(dbf, 0, 3);
        // The last letter is one byte in the OEM code page and two in UTF-8.
        EXPECT_EQ(note, oem ? QByteArray("caf\x82") : QByteArray("caf\xC3\xA9"));
        DBFClose(dbf);
        QFile raw(dir.filePath(QStringLiteral("t.dbf")));
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        // Byte 29 of a DBF header names the code page of the text. It is set for OEM and stays
        // zero for UTF-8, where the .cpg file beside the table says it instead.
        EXPECT_EQ(quint8(raw.read(32).at(29)), oem ? 0x02 : 0x00);
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("t.cpg"))), !oem);
        // Removed so that the file from the first pass isn't still there when the OEM pass checks
        // that none was written.
        QFile::remove(dir.filePath(QStringLiteral("t.cpg")));
    }
}

} // namespace
