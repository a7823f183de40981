/*
 * Runs the log search dialog through its own widgets on a generated log of 200,000 rows. The
 * fixture writes the log and takes over the message boxes, whose texts land in one list. The tests
 * then click the one button that both starts and stops a search, and follow the search by its
 * caption, the status bar and the result text. Results arrive through the event loop, so the tests
 * wait on these instead of reading them right after the click.
 */
#include "core/messages/Messages.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/support/GuiTest.h"
#include "tools/logfinder/TFrmLogFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LogFinderDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures the fixture, so TearDown must uninstall it before the fixture dies.
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Rows 0, 1000, ... 199000 carry the error, which makes 200 matches, the first of them on
        // the first line of the log.
        for (int i = 0; i < 200000; ++i)
            file.write(i % 1000 == 0 ? "ORA-00600 internal error\n" : "Thread 1 advanced to log sequence\n");
    }

    void TearDown() override { Messages::install(nullptr); }

    void fill(TFrmLogFinder &dialog, const QString &file, const QString &text)
    {
        // The three limits are switched off so that the counts cover the whole log.
        dialog.EPathToLogFile->setText(file);
        dialog.CBLogFinderText->setEditText(text);
        for (QCheckBox *limit : {dialog.CBMBSizeLimit, dialog.CBLogRowsLimit, dialog.CBResultRowsLimit})
            limit->setChecked(false);
    }

    QTemporaryDir folder;
    // Built from folder, so it must stay declared after it.
    const QString path = folder.filePath(QStringLiteral("alert.log"));
    QStringList messages;
};

TEST_F(LogFinderDialogTest, FindShowsTheRowsAndCountsStopSaysSoAndAMissingFileIsRefused)
{
    TFrmLogFinder dialog;
    fill(dialog, path, QStringLiteral("ora-00600"));
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    EXPECT_EQ(dialog.bFind->text(), QStringLiteral("Stop"));
    ASSERT_TRUE(GuiTest::waitFor([&] { return dialog.bFind->text() == u"Find"; }, 60000));
    EXPECT_EQ(dialog.SBLogFinder->currentMessage(), QStringLiteral("Matches: 200   Result lines: 200"));
    EXPECT_TRUE(dialog.SMLogResult->text().startsWith(QStringLiteral("ORA-00600 internal error\r\n")));

    // The first click starts a new search and the second stops it. No events are processed in
    // between, so the caption and the message change within the click itself.
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    EXPECT_EQ(dialog.SBLogFinder->currentMessage(), QStringLiteral("Search was terminated."));
    EXPECT_EQ(dialog.bFind->text(), QStringLiteral("Find"));
    EXPECT_TRUE(GuiTest::waitFor([&] { return dialog.SBLogFinder->currentMessage().startsWith(QStringLiteral("Matches: ")); }, 60000))
        << "then what was found so far";
    EXPECT_FALSE(dialog.isSearching());

    dialog.EPathToLogFile->setText(folder.filePath(QStringLiteral("missing.log")));
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({QStringLiteral("File not found.")}));
    EXPECT_EQ(dialog.bFind->text(), QStringLiteral("Find"));
}

TEST_F(LogFinderDialogTest, ALimitBeyond32BitsIsRefusedAndClosingWaitsForTheSearch)
{
    {
        TFrmLogFinder dialog;
        fill(dialog, path, QStringLiteral("log"));
        dialog.CBLogRowsLimit->setChecked(true);
        // Above 2147483647, the largest 32-bit signed value.
        dialog.ELogRowsLimit->setText(QStringLiteral("99999999999"));
        QTest::mouseClick(dialog.bFind, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList({QStringLiteral("'99999999999' is not a valid integer value")}));
        EXPECT_FALSE(dialog.isSearching());

        dialog.ELogRowsLimit->setText(QStringLiteral("0"));
        QTest::mouseClick(dialog.bFind, Qt::LeftButton);
        EXPECT_TRUE(dialog.isSearching());
        dialog.reject();
    } // destroyed while its search may still run: it waits, and no event reaches it later
    // Would deliver an event still queued for the destroyed dialog.
    QCoreApplication::processEvents();
}

} // namespace
