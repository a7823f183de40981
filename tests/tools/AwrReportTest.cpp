/*
 * Checks the AWR report from its request up to its dialogs. The request object turns its fields
 * into a file name, an SQL call and a message for the first empty field. The report dialog builds
 * such a request from its edits, runs it on the Demo session and writes the text to the temporary
 * folder. The snapshot picker is given the ids that the dialog filled in and returns one snapshot
 * id. The dialog tests read what the user would be told from the inherited messages list.
 */
#include "core/files/TempDir.h"
#include "platform/grid/DataGrid.h"
#include "tests/objects/DemoMainSession.h"
#include "tools/awr/AwrReport.h"
#include "tools/awr/TFrmAWRReport.h"
#include "tools/awr/TFrmAWRSnapshotList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(AwrReportRequestTest, NamesTheFileAndTheFunctionByForm)
{
    // The end snapshot has a trailing blank that must not reach the file name: "12 " gives
    // AWR_123_1_10_12.txt.
    AwrReportRequest request{QStringLiteral("123"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12 "), false};
    EXPECT_EQ(request.fileName(), QStringLiteral("AWR_123_1_10_12.txt"));
    EXPECT_TRUE(request.sql().contains(QLatin1String("SYS.DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT(l_dbid => :l_dbid, "
                                                     "l_inst_num => :l_inst_num, l_bid => :l_bid, l_eid => :l_eid)")));
    request.html = true;
    EXPECT_EQ(request.fileName(), QStringLiteral("AWR_123_1_10_12.html"));
    EXPECT_TRUE(request.sql().contains(QLatin1String("AWR_REPORT_HTML(")));
}

TEST(AwrReportRequestTest, TheFirstEmptyFieldIsSaidInFieldOrder)
{
    struct Case
    {
        AwrReportRequest request;
        std::optional<QString> message;
    };
    const QString n = QStringLiteral("1");
    // Blanks alone count as empty, just as an unset string does.
    const QString blank = QStringLiteral("  ");
    // Two of the rows leave a later field empty as well, so they also show that checking stops at
    // the first gap: with a blank instance and no begin snapshot, only the instance is named.
    const Case cases[] = {
        {{{}, {}, {}, {}}, QStringLiteral("DBID is empty.")},
        {{n, blank, {}, n}, QStringLiteral("Instance number is empty.")},
        {{n, n, {}, {}}, QStringLiteral("Begin Shapshot is empty.")},
        {{n, n, n, blank}, QStringLiteral("End Shapshot is empty.")},
        {{n, n, n, n}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.request.emptyFieldMessage(), c.message) << c.message.value_or(QString()).toStdString();
}

class AwrReportDialogTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        database->grantRole(QStringLiteral("DEMO"), QStringLiteral("DBA"));
    }

    // Runs the report and waits for its end.
    void run(TFrmAWRReport &dialog)
    {
        // wait() counts only signals that arrive after it is called, so the report has to end from
        // the event loop and not inside click(). A failed assertion here leaves only this helper;
        // the calling test goes on.
        QSignalSpy finished(&dialog, &TFrmAWRReport::reportFinished);
        dialog.SBRunReport->click();
        ASSERT_TRUE(finished.wait(10000));
    }
};

TEST_F(AwrReportDialogTest, ShowingFillsTheIdsAndARunWritesTheReportInTheTempFolder)
{
    TFrmAWRReport dialog;
    dialog.show();
    ASSERT_FALSE(dialog.EDBID->text().isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_FALSE(dialog.EInstNum->text().isEmpty());
    dialog.EBeginSnap->setText(QStringLiteral("2"));
    dialog.EEndSnap->setText(QStringLiteral("5"));
    dialog.CBOpenReport->setChecked(false);
    // Both forms run on the same dialog, so the second pass also shows that a finished run leaves
    // it ready for another.
    for (QRadioButton *form : {dialog.RBTXT, dialog.RBHTML}) {
        form->setChecked(true);
        run(dialog);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QString expected = QDir(GetTempDir()).filePath(dialog.request().fileName());
        EXPECT_EQ(dialog.lastReportFile(), expected);
        QFile file(expected);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
        // One comparison covers both ways: the tag must be there for HTML and must be absent from
        // the text report.
        EXPECT_EQ(bytes.contains("<html") || bytes.contains("<HTML"), form == dialog.RBHTML);
        EXPECT_TRUE(dialog.SBShowFile->isVisibleTo(&dialog));
    }
}

TEST_F(AwrReportDialogTest, AReportErrorWritesNoFile)
{
    TFrmAWRReport dialog;
    dialog.EDBID->setText(QStringLiteral("77"));
    dialog.EInstNum->setText(QStringLiteral("1"));
    dialog.EBeginSnap->setText(QStringLiteral("3"));
    dialog.EEndSnap->setText(QStringLiteral("4"));
    dialog.RBTXT->setChecked(true);
    dialog.CBOpenReport->setChecked(false);
    const QString file = QDir(GetTempDir()).filePath(QStringLiteral("AWR_77_1_3_4.txt"));
    // A file left by an earlier run would make the check for "no file" fail.
    QFile::remove(file);
    stageError(QStringLiteral("AWR_REPORT_TEXT"), 20200, QStringLiteral("begin and end snapshots are from different start-ups"));
    run(dialog);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("ORA-20200"))) << messages.first().toStdString();
    // This dialog is never shown, so isVisible() would be false whatever the code did;
    // isVisibleTo() tells whether the button itself is hidden.
    EXPECT_FALSE(dialog.SBShowFile->isVisibleTo(&dialog));

    // An empty field is reported within the click, so nothing is waited for. The ORA-20200 message
    // is still in the list, hence last().
    dialog.EInstNum->clear();
    dialog.SBRunReport->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Instance number is empty."));
}

TEST_F(AwrReportDialogTest, ThePickerListsTheNewestSnapshotFirstAndOkTakesTheCurrentOne)
{
    // This dialog only supplies the database and instance ids that the picker needs.
    TFrmAWRReport ids;
    ids.show();
    ASSERT_FALSE(ids.EDBID->text().isEmpty()) << messages.join(u'\n').toStdString();
    TFrmAWRSnapshotList picker(ids.EDBID->text().toLongLong(), ids.EInstNum->text().toLongLong());
    // The timer's handler is called directly, so the rows are there without waiting for the timer.
    picker.TimerSnapLoadTimer();
    ASSERT_GE(picker.QSnapshots.recordCount(), 2) << messages.join(u'\n').toStdString();
    const QString newest = picker.QSnapshots.valueAt(0, 0).toString();
    // Compared as numbers, because as text "9" would sort after "10".
    EXPECT_GT(newest.toLongLong(), picker.QSnapshots.valueAt(1, 0).toLongLong());

    // No row was picked, so OK takes the one that is current after loading, the first.
    picker.bOKClick();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.snapId(), newest);

    // The search panel filters while typing; OK takes the row picked among those it leaves.
    TFrmAWRSnapshotList searched(ids.EDBID->text().toLongLong(), ids.EInstNum->text().toLongLong());
    searched.TimerSnapLoadTimer();
    const int all = searched.QSnapshots.recordCount();
    const QString older = searched.QSnapshots.valueAt(1, 0).toString();
    auto *search = searched.findChild<QLineEdit *>(QStringLiteral("SearchPanel"));
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, older);
    ASSERT_GE(searched.QSnapshots.recordCount(), 1);
    EXPECT_LT(searched.QSnapshots.recordCount(), all);
    // The filter may leave several rows and shifts their positions, so the row is looked up again
    // by its id; -1 means it was filtered out.
    int olderRow = -1;
    for (int row = 0; row < searched.QSnapshots.recordCount(); ++row) {
        if (searched.QSnapshots.valueAt(row, 0).toString() == older)
            olderRow = row;
    }
    ASSERT_GE(olderRow, 0);
    searched.DBGridEhSnapshots->setCurrentIndex(searched.DBGridEhSnapshots->model()->index(olderRow, 0));
    searched.bOKClick();
    EXPECT_EQ(searched.snapId(), older);
    EXPECT_FALSE(picker.QSnapshots.isActive()) << "closed with the picker";
}

} // namespace
