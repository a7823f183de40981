#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "shell/mainwindow/RecentFiles.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecentFilesTest : public ::testing::Test
{
protected:
    QString store() const { return dir.filePath(QStringLiteral("ReOpenFiles.dat")); }

    QTemporaryDir dir;
};

TEST_F(RecentFilesTest, NewestFirstOnceEachAndAtMostFifteen)
{
    RecentFiles recent(store());
    recent.LoadReOpenFiles();
    EXPECT_THAT(recent.fileNames(), IsEmpty()) << "no stored list yet";

    for (int i = 1; i <= 16; ++i)
        recent.AddReOpenFile(QStringLiteral("/scripts/%1.sql").arg(i));
    ASSERT_EQ(recent.fileNames().size(), RecentFiles::MaxCount);
    EXPECT_EQ(recent.fileNames().first(), QStringLiteral("/scripts/16.sql"));
    EXPECT_EQ(recent.fileNames().last(), QStringLiteral("/scripts/2.sql")) << "the oldest went out";

    recent.AddReOpenFile(QStringLiteral("/SCRIPTS/5.SQL"));
    EXPECT_EQ(recent.fileNames().size(), RecentFiles::MaxCount);
    EXPECT_EQ(recent.fileNames().first(), QStringLiteral("/SCRIPTS/5.SQL"));
    EXPECT_FALSE(recent.fileNames().contains(QStringLiteral("/scripts/5.sql"))) << "one entry per file, case aside";
}

TEST_F(RecentFilesTest, RoundTripKeepsAmpersandsAndOrder)
{
    RecentFiles written(store());
    written.AddReOpenFile(QStringLiteral("/home/me/R&D.sql"));
    written.AddReOpenFile(QStringLiteral("/home/me/a&&b.pck"));

    EXPECT_EQ(LoadStringFromFile(store()), QStringLiteral("/home/me/a&&&&b.pck\r\n/home/me/R&&D.sql\r\n"))
        << "the stored form is the menu's captions";
    RecentFiles read(store());
    read.LoadReOpenFiles();
    EXPECT_EQ(read.fileNames(), written.fileNames());
}

TEST_F(RecentFilesTest, TheReopenMenuListsTheFilesAndKeepsAMissingOne)
{
    QStringList messages;
    Messages::install([&messages](const MessageRequest &request) {
        messages << request.text;
        return int(mrOk);
    });
    const QString present = dir.filePath(QStringLiteral("Q&A.sql"));
    QFile(present).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("gone.sql"));
    {
        RecentFiles stored(RecentFiles::GetReOpenFileName());
        stored.AddReOpenFile(missing);
        stored.AddReOpenFile(present);
    }
    TFrmMain main;
    QStringList opened;
    main.setOpenFileHandler([&opened](const QString &fileName) { opened << fileName; });
    main.show();

    Q_EMIT main.reopenMenu()->aboutToShow();
    const QList<QAction *> entries = main.reopenMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), RecentFiles::captionOf(present)) << "the ampersand shows as written";
    entries[0]->trigger();
    entries[1]->trigger();

    EXPECT_THAT(opened, ElementsAre(present));
    EXPECT_THAT(messages, ElementsAre("File not found."));
    EXPECT_EQ(main.recentFiles().fileNames(), QStringList({present, missing}));
    Messages::install({});
}

} // namespace
