/*
 * Tests the export of a result grid as SQL scripts and CSV against a real Oracle session. Most
 * tests use a result form that shows the table src. The SQL tests write a script, run it back into
 * the empty copy dst and compare the stored rows. Others read the clipboard, drive the settings
 * dialog from a timer while the export command is running, or compare two row sources that must
 * give the same text. The last test needs no database: it checks the dialog's defaults and the
 * settings file that carries choices from one dialog to the next.
 */
#include "core/preferences/DisplayFormats.h"
#include "core/settings/IniFile.h"
#include "platform/data/DisplayFormatting.h"
#include "platform/data/FieldValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/export/GridTextExports.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/export/QueryExportRows.h"
#include "sqlwindows/export/QueryResultExportHost.h"
#include "sqlwindows/export/ResultGridExport.h"
#include "sqlwindows/export/TDBGridEhExportAsSQL.h"
#include "sqlwindows/export/TFrmGridExportSettings.h"
#include "tests/sqlwindows/ResultFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

// SRC(ID, NAME, AMOUNT, HIRED) with awkward values and an empty copy DST, shown on a result form.
class ResultGridExportTest : public ResultFormTest
{
protected:
    // Both tables get the same columns, so an exported script fits dst once only the table name is
    // changed. The commit matters because the rows are read back through the window session, and
    // Oracle shows a session the uncommitted rows of no other session.
    void SetUp() override
    {
        ResultFormTest::SetUp();
        for (const char *table : {"src", "dst"})
            ExecuteSQLCommandDM(QStringLiteral("create table %1 (id number primary key, name varchar2(40), amount number, hired date)")
                                    .arg(QLatin1String(table)));
        // The apostrophe has to be doubled in a SQL literal, the semicolon must not end the
        // statement when the script is split, and the double quotes and the semicolon are special
        // in CSV.
        ExecuteSQLCommandDM(QStringLiteral("insert into src values (1, 'O''Brien; \"Bob\"', 1234567.125, "
                                           "to_date('2010-01-05', 'yyyy-mm-dd'))"));
        // The line feed must survive inside a value, the ampersand is what SQL*Plus takes for a
        // substitution variable, the Cyrillic word shows a wrong encoding, and the date has a time
        // of day, which the first row's date lacks.
        ExecuteSQLCommandDM(QStringLiteral("insert into src values (2, 'line' || chr(10) || 'break & Жук', -0.5, "
                                           "to_date('2016-03-05 13:04:05', 'yyyy-mm-dd hh24:mi:ss'))"));
        // Nulls in every column but the key, so an export has to write null for text, number and
        // date alike.
        ExecuteSQLCommandDM(QStringLiteral("insert into src values (3, null, null, null)"));
        ExecuteSQLCommandDM(QStringLiteral("commit"));
        runQuery(QStringLiteral("select * from src order by id"));
    }

    ResultGridExport &exporter() { return form->gridExport(); }

    // Reads a whole table as one string per row, with the values joined by a bar. The order by id
    // lets two tables be compared row by row whatever order the rows were inserted in. It works on
    // storage text taken from kind and value, so a lost fraction or time of day shows up as a
    // difference.
    QStringList rowsOf(const QString &table)
    {
        OracleQuery query(host->windowSession());
        query.setSql(QStringLiteral("select * from %1 order by id").arg(table));
        query.setFetchAll(true);
        query.open();
        QStringList rows;
        for (query.first(); !query.eof(); query.next()) {
            QStringList values;
            for (int field = 0; field < query.fieldCount(); ++field)
                values.append(storageText(query.field(field).kind(), query.field(field).value()));
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // Splits the file into statements and runs those of kind Sql, passing over the rest. They run
    // in the window session, the one rowsOf reads, so the result is visible there with or without
    // a commit in the script. A failed ASSERT leaves only this helper; the test goes on and then
    // fails on its comparison of rows.
    void runScript(const QString &fileName)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(file.readAll());
        // A statement does not carry its text alone: text() is given the script again, so the
        // string has to live through the loop.
        for (const ScriptStatement &statement : ScriptSplitter::split(script))
            if (statement.kind == ScriptStatementKind::Sql)
                ExecuteSQLCommandDM(statement.text(script), host->windowSession());
    }

    // Options for a script into dst keyed by ID. The key matters for the update, merge and delete
    // kinds, which must find the row they change.
    GridExportOptions sqlOptions(TwjExportType kind)
    {
        GridExportOptions options;
        options.kind = kind;
        options.target = GridExportTarget::File;
        options.tableName = QStringLiteral("dst");
        options.uniqueColumns = QStringLiteral("ID");
        return options;
    }

    // Made anew for each test with the fixture and deleted with its files afterwards, so no test
    // sees another's export.
    QTemporaryDir folder;
};

// The check is on the rows a script produces, not on its wording, so the script's layout may
// change without touching this test.
TEST_F(ResultGridExportTest, SqlScriptsRunBackIntoACopyGiveTheSameRows)
{
    const QStringList source = rowsOf(QStringLiteral("src"));
    ASSERT_EQ(source.size(), 3);
    const QString script = folder.filePath(QStringLiteral("export.sql"));
    for (const TwjExportType kind : {etSQL_InsertWj, etSQL_InsertAllWj, etSQL_InsertAsSelectWj, etSQL_MergeInsertWj}) {
        // Every insert kind brings ids 1 to 3, so rows left from the previous kind would break the
        // primary key.
        ExecuteSQLCommandDM(QStringLiteral("delete from dst"), host->windowSession());
        exporter().Export(sqlOptions(kind), script);
        runScript(script);
        EXPECT_EQ(rowsOf(QStringLiteral("dst")), source) << "kind " << int(kind);
    }
    // The keyed kinds put changed and missing rows back.
    for (const TwjExportType kind : {etSQL_UpdateWj, etSQL_MergeWj, etSQL_InsertDeleteWj}) {
        // The first loop leaves dst equal to src, which gives the keyed kinds three rows to
        // repair. Row 3 must get its nulls back too, so setting a column to null is covered as
        // well.
        ExecuteSQLCommandDM(QStringLiteral("update dst set name = 'changed', amount = 0, hired = sysdate"), host->windowSession());
        // An update cannot bring back a row that is gone, so row 2 is deleted only for the merge
        // and the insert-delete kinds.
        if (kind != etSQL_UpdateWj)
            ExecuteSQLCommandDM(QStringLiteral("delete from dst where id = 2"), host->windowSession());
        exporter().Export(sqlOptions(kind), script);
        runScript(script);
        EXPECT_EQ(rowsOf(QStringLiteral("dst")), source) << "kind " << int(kind);
    }
}

TEST_F(ResultGridExportTest, SelectionChoosesRowsAndColumnsAndKeyColumnsComeAlong)
{
    DataGrid &grid = form->DBGridSelectResult();
    // Row 1, column 1 counted from zero is the NAME of the row with id 2. It is the only cell
    // selected.
    grid.selectionModel()->select(grid.model()->index(1, 1), QItemSelectionModel::Select);
    GridExportOptions options = sqlOptions(etSQL_UpdateWj);
    options.rows = GridExportRows::Selected;
    options.target = GridExportTarget::Clipboard;
    exporter().Export(options, {});
    // Only NAME is set because only NAME was selected, yet ID appears in the where clause as the
    // key column. The line feed in the value is written as chr(10), so the literal itself stays on
    // one line, while the lines of the script end in carriage return and line feed.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("update dst\r\nset\r\n  NAME = 'line'||chr(10)||'break & Жук'\r\nwhere\r\n  ID = 2;\r\n\r\nCommit;\r\n"));

    // The NAME cell is still selected, but Fetched rows take no notice of it: the file has the ID
    // column and all three rows.
    options.kind = etCSVWj;
    options.rows = GridExportRows::Fetched;
    exporter().Export(options, {});
    const QString csv = QApplication::clipboard()->text();
    // One title line and three rows make four line ends. The bare line feed inside row 2 is not
    // counted, as it has no carriage return before it.
    EXPECT_EQ(csv.count(QStringLiteral("\r\n")), 4);
    EXPECT_TRUE(csv.contains(QStringLiteral("\r\n2;\"line\nbreak & Жук\";")));
}

// Runs the export command as a user would. The test makes the dialog itself and keeps a reference
// to it, so it can preset the target and look at the controls while the command waits.
TEST_F(ResultGridExportTest, CommandRunsTheDialogAndWritesWhereItSays)
{
    TFrmGridExportSettings dialog;
    dialog.RBToBuffer->setChecked(true);
    DataGrid &grid = form->DBGridSelectResult();
    grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select);
    QString table;
    QStringList keys;
    bool selectedPreset = false;
    // The command returns only when the dialog is closed, so the answer has to be prepared before
    // the call. The zero timer fires from the event loop that runs inside the command; by then the
    // dialog has been filled. Without OKClick here the call would not come back.
    QTimer::singleShot(0, &dialog, [&] {
        table = dialog.ETableName->text();
        // The list offers the columns that can serve as a key; for src that is the primary key ID
        // alone.
        for (int i = 0; i < dialog.CBUnique->count(); ++i)
            keys.append(dialog.CBUnique->itemText(i));
        selectedPreset = dialog.RBExportSelected->isChecked();
        dialog.OKClick();
    });
    form->gridExport().SaveSelectedInGridInto(etSQL_MergeInsertWj);
    EXPECT_EQ(table, QStringLiteral("src"));
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.value(0), QStringLiteral("ID"));
    EXPECT_TRUE(selectedPreset);
    // The selected cell is in the row with id 1, which gives the value in the on condition. Only
    // the beginning is compared, so the rest of the statement is left open.
    EXPECT_THAT(QApplication::clipboard()->text().toStdString(), ::testing::StartsWith("merge into src t using dual on (t.ID = 1)"));

    // Nothing selected: "Selected" falls back to "Fetched"; Cancel writes nothing.
    grid.clearSelection();
    // Takes away the merge statement of the first run; otherwise the clipboard could not show that
    // Cancel wrote nothing.
    QApplication::clipboard()->clear();
    QTimer::singleShot(0, &dialog, [&] {
        // Joins both conditions in one flag: it is true if Selected is checked or Fetched is not,
        // and false is expected. The same dialog had Selected checked in the first run, so the
        // preset must be worked out again each time.
        selectedPreset = dialog.RBExportSelected->isChecked() || !dialog.RBExportFetched->isChecked();
        dialog.reject();
    });
    form->gridExport().SaveSelectedInGridInto(etCSVWj);
    EXPECT_FALSE(selectedPreset);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// The tool button's menu and the grid's popup menu word the same export differently, "Insert &&
// Delete" against "Delete && Insert", so their captions cannot be shared. A doubled ampersand is
// how Qt shows a single one; a lone one would mark a shortcut letter.
TEST_F(ResultGridExportTest, ExportMenusOfferEveryKindWithTheirCaptions)
{
    QAction *tool = form->toolButton(QStringLiteral("tbExport"));
    ASSERT_TRUE(tool->menu());
    EXPECT_TRUE(tool->isEnabled());
    QStringList sqlCaptions;
    for (QAction *action : tool->menu()->actions().constFirst()->menu()->actions())
        sqlCaptions.append(action->text());
    EXPECT_THAT(sqlCaptions, ::testing::Contains(QStringLiteral("Insert && Delete")));
    // Stays null if no entry of the popup is called Export and has a submenu; the ASSERT below
    // then stops the test before the pointer is used.
    const QMenu *popup = nullptr;
    for (QAction *action : form->gridMenus().PopupMenuQGrid().actions())
        if (action->menu() && action->text() == QLatin1String("Export"))
            popup = action->menu();
    ASSERT_TRUE(popup);
    QStringList popupSql;
    for (QAction *action : popup->actions().constFirst()->menu()->actions())
        popupSql.append(action->text());
    EXPECT_THAT(popupSql, ::testing::Contains(QStringLiteral("Delete && Insert")));
}

TEST_F(ResultGridExportTest, AllRowsStreamFromTheStatementWithoutFillingTheGrid)
{
    form->result().pOraQuery->close();
    // The page size has to be stored, then loaded by the form, and only then may the query run.
    // The check for 7 grid rows shows that it took effect.
    Preferences().setInteger(QStringLiteral("SERecordsPerPage"), 7);
    form->LoadPreferences();
    runQuery(QStringLiteral("select level id, 'row ' || level name from dual connect by level <= 12000"));
    ASSERT_EQ(gridRows(), 7);
    GridExportOptions options;
    options.kind = etCSVWj;
    options.rows = GridExportRows::All;
    options.target = GridExportTarget::File;
    const QString file = folder.filePath(QStringLiteral("all.csv"));
    QueryResultExportHost host(*form);
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("NAME")};
    // The export gets column names and reads the remaining rows itself. Written is the answer that
    // the file is complete, and the grid must still hold 7 rows afterwards.
    ASSERT_EQ(host.exportAllRows(options, file, columns), GridExportHost::AllRows::Written);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_EQ(lines.size(), 12002); // titles, the rows, and the empty piece after the last line end
    // Piece 0 is the title line, so row n is piece n. Splitting at the line feed leaves the
    // carriage return at the end of each piece.
    EXPECT_EQ(lines.value(1), QByteArray("1;row 1\r"));
    EXPECT_EQ(lines.value(12000), QByteArray("12000;row 12000\r"));
    EXPECT_EQ(gridRows(), 7);
    QCoreApplication::processEvents(); // the export's end is told from the event loop
    EXPECT_TRUE(enabled("tbFetchAllRecords"));
}

// Exports each result twice and compares the texts. First the query is fetched whole and read
// through DataSetExportRows, which gives the expected text; then a forward-only query with small
// pages is read through QueryExportRows. The two must agree for two CSV forms and an insert
// script, with and without masks. In the third row the empty string becomes null, as Oracle keeps
// no empty varchar2.
TEST_F(ResultGridExportTest, RowsReadPageByPageWriteWhatTheRowsOfADataSetWrite)
{
    // Every value shape a page holds typed: integers, exact numbers (negative, zero, whole, long),
    // floats, dates at and after midnight, fractions of seconds, awkward text and NULLs.
    const char *const statements[] = {
        "create table mixed (id number(9), big number(18), amount number(12,2), ratio float, hired date, "
        "moment timestamp(3), name varchar2(40))",
        "insert into mixed values (-7, -999999999999999999, -1234.5, 1.5, to_date('2010-01-05', 'yyyy-mm-dd'), "
        "timestamp '2010-01-05 10:20:30.123', 'O''Brien; \"Bob\"')",
        "insert into mixed values (0, 0, 0, -0.25, to_date('2016-03-05 13:04:05', 'yyyy-mm-dd hh24:mi:ss'), "
        "timestamp '2016-03-05 00:00:00', 'line' || chr(10) || 'Жук')",
        "insert into mixed values (123456789, 1000003, 12, 0.0000001, to_date('1999-12-31 23:59:59', "
        "'yyyy-mm-dd hh24:mi:ss'), null, '')",
        "insert into mixed values (null, null, null, null, null, null, null)",
        "commit",
    };
    // The statements contain Cyrillic text, so they are decoded as UTF-8 and not as Latin-1.
    for (const char *statement : statements)
        ExecuteSQLCommandDM(QString::fromUtf8(statement));
    struct Source
    {
        QString sql;
        // Kept smaller than the result, so that page borders fall inside it: src three times over
        // is 9 rows, which at 2 a page leaves a last page of one, and mixed is 4 rows read singly.
        int fetchRows;
    };
    // The awkward rows three times over, read two at a time: the rows held on opening, then pages.
    const Source sources[] = {
        {QStringLiteral("select * from src, (select level n from dual connect by level <= 3) order by n, id"), 2},
        {QStringLiteral("select * from mixed order by id"), 1},
    };
    // Without masks (the locale's formats) and under the masks a connect installs.
    for (const bool masks : {false, true}) {
        // The pass without masks has to come first, since masks once applied stay in force for
        // what follows.
        if (masks)
            DisplayFormats::instance().apply({QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:nn:ss.zzz"), {}});
        for (const Source &source : sources) {
            OracleQuery whole(host->windowSession());
            whole.setSql(source.sql);
            whole.setFetchAll(true);
            whole.open();
            QList<GridExportColumn> columns;
            QStringList names;
            for (int field = 0; field < whole.fieldCount(); ++field) {
                // The whole query supplies the full column descriptions for its own reader; the
                // paged reader is given the names alone and has to find the rest from its query.
                columns.append(exportColumnOf(whole, field));
                names.append(whole.field(field).name());
            }
            TDBGridEhExportAsCSV csv;
            TDBGridEhExportAsCSV quotedCsv;
            quotedCsv.quote = u'"';
            auto insert = TDBGridEhExportAsSQL::create(etSQL_InsertWj, SqlExportPreferences{});
            insert->TableName = QStringLiteral("dst");
            // The casts bring the three pointers to one type, which the braced list needs for the
            // loop's type to be deduced.
            for (TDBGridEhExport *exporter : {static_cast<TDBGridEhExport *>(&csv), static_cast<TDBGridEhExport *>(&quotedCsv),
                                              static_cast<TDBGridEhExport *>(insert.get())}) {
                DataSetExportRows held(whole, columns, {}, true);
                const QString expected = exporter->ExportToText(held);
                // Guards the comparison: two empty texts would be equal too. Both sources contain
                // this word.
                ASSERT_TRUE(expected.contains(QStringLiteral("Жук")));
                // Opened anew for every exporter, because a forward-only query can be run through
                // just once.
                OracleQuery paged(host->windowSession());
                paged.setSql(source.sql);
                paged.setUniDirectional(true);
                paged.setFetchRows(source.fetchRows);
                paged.open();
                QueryExportRows rows(paged, names);
                EXPECT_EQ(exporter->ExportToText(rows).toStdString(), expected.toStdString()) << "masks " << masks;
            }
        }
    }
    // Takes the masks out again, so that tests run later in this process start without them.
    DisplayFormatting::install(nullptr);
}

// Follows the settings through a full turn: defaults with no file, a changed dialog closed with
// OK, the file it wrote, and a second dialog that loads it for another export type.
TEST(GridExportSettings, DefaultsWithoutAFileAndOptionsKeptBetweenRuns)
{
    // A file left by an earlier run would hide the defaults.
    QFile::remove(TFrmGridExportSettings::settingsFileName());
    {
        TFrmGridExportSettings dialog;
        dialog.SetExportType(etSQL_UpdateWj);
        dialog.LoadSettings();
        EXPECT_FALSE(dialog.CBUnicode->isChecked());
        EXPECT_TRUE(dialog.CBColumnsHeaders->isChecked());
        EXPECT_FALSE(dialog.CBAddSetDefineOff->isChecked());
        EXPECT_TRUE(dialog.CBCommitEveryRows->isChecked());
        EXPECT_EQ(dialog.SECommitEveryRows->value(), 1000);
        EXPECT_EQ(dialog.CBHints->currentIndex(), -1);
        EXPECT_EQ(dialog.CBSeparatorCSV->currentIndex(), 0);
        EXPECT_EQ(dialog.CBQuoteCharCSV->currentIndex(), 0);
        // Asks for isHidden and not for isVisible, since the dialog is never shown and its
        // controls would all count as invisible.
        EXPECT_FALSE(dialog.CBUnique->isHidden());

        dialog.CBHints->setCurrentIndex(2);
        dialog.CBUnique->setEditText(QStringLiteral("A, B"));
        dialog.SECommitEveryRows->setValue(500);
        dialog.CBCommitEveryRows->setChecked(false);
        dialog.OKClick();
        const GridExportOptions options = dialog.options();
        EXPECT_EQ(options.hints, QStringLiteral("/*+ parallel */ "));
        // The typed text is split at the comma and the blank is dropped, so "A, B" gives two
        // names.
        EXPECT_EQ(options.keyColumns(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        // With the box unchecked the option is -1, whatever the spin box holds. The 500 is still
        // saved, so the number is there when the box is checked again.
        EXPECT_EQ(options.commitEveryRows, -1);
    }
    const IniFile ini = IniFile::load(TFrmGridExportSettings::settingsFileName());
    EXPECT_EQ(ini.value(QStringLiteral("GridExportSettings"), QStringLiteral("SECommitEveryRows")), QStringLiteral("500"));
    TFrmGridExportSettings again;
    // The hint chosen for an update comes back in a CSV dialog: the stored settings are shared by
    // the export types.
    again.SetExportType(etCSVWj);
    again.LoadSettings();
    EXPECT_EQ(again.CBHints->currentIndex(), 2);
    EXPECT_FALSE(again.CBCommitEveryRows->isChecked());
    again.CBSeparatorCSV->setCurrentIndex(4);
    again.CBQuoteCharCSV->setEditText(QStringLiteral("|"));
    again.OKClick();
    // Entry 4 of the separator list stands for the tab character. The quote box also takes typed
    // text, here a bar.
    EXPECT_EQ(again.options().csvSeparator, QChar(u'\t'));
    EXPECT_EQ(again.options().csvQuote, QChar(u'|'));
}

} // namespace
