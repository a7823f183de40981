#include "tools/logfinder/LogFileSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LogFileSearchTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("log%1.txt").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    LogSearchResult search(const QString &path, const QString &text, bool caseSensitive = false, qint32 logRows = 0,
                           qint32 resultRows = 0)
    {
        LogSearchRequest request;
        request.fileName = path;
        request.text = text;
        request.caseSensitive = caseSensitive;
        request.logRowsLimit = logRows;
        request.resultRowsLimit = resultRows;
        return searchLogFile(request, noStop);
    }

    QTemporaryDir folder;
    int files = 0;
    const std::atomic_bool noStop = false;
};

// Each file is searched both row by row (a log rows limit on) and hit by hit (off).
TEST_F(LogFileSearchTest, RowsAndMatchesAlikeWhateverTheLineBreaks)
{
    struct Case
    {
        QByteArray content;
        const char *text;
        bool caseSensitive;
        QByteArray rows;
        qint64 matches;
    };
    const QByteArray row255 = QByteArray(250, 'a') + "HIT!!";
    const QByteArray row300 = "HIT" + QByteArray(297, 'b');
    const Case cases[] = {
        {"alpha\r\nbeta ERROR x\r\n\r\n\r\ngamma error\r\n", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\nbeta ERROR x\n\n\ngamma error\n", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\rbeta ERROR x\r\r\rgamma error\r", "error", false, "beta ERROR x\r\ngamma error\r\n", 2},
        {"alpha\nbeta ERROR x\ngamma error", "error", true, "gamma error\r\n", 1},
        {"x\nfoo foo foo\n", "foo", true, "foo foo foo\r\n", 3},
        {"aaaa\n", "aa", true, "aaaa\r\n", 2},
        {"x\nno final break hit", "HIT", false, "no final break hit\r\n", 1},
        {"caf\xc3\xa9 hit\n", "hit", true, "caf\xc3\xa9 hit\r\n", 1},
        {"caf\xe9 hit\n", "hit", true, "caf\xc3\xa9 hit\r\n", 1},
        {"x\nCAF\xc3\x89 bar\n", "caf\xc3\xa9", false, "CAF\xc3\x89 bar\r\n", 1},
        {"x\nCAF\xc3\x89 bar\n", "caf\xc3\xa9", true, "", 0},
        {QByteArray("x\n") + row255 + "\n" + row300 + "\ny\n", "hit", false, row255 + "\r\n" + row300 + "\r\n", 2},
        {"something\n", "", false, "", 0},
        {"x\n@[ABZ]`{ and more to fold at once\n", "@[abz]`{", false, "@[ABZ]`{ and more to fold at once\r\n", 1},
        {"x\n@[ABZ]`{ and more to fold at once\n", "`[abz]", false, "", 0},
        {"x\nhat hxT hiT h-t HIT hit ht\n", "hit", false, "hat hxT hiT h-t HIT hit ht\r\n", 3},
        {"ab\nXyz\nz\n", "x", false, "Xyz\r\n", 1},
    };
    for (const Case &c : cases) {
        const QString path = write(c.content);
        for (const qint32 logRows : {0, 1000}) {
            const LogSearchResult result = search(path, QString::fromUtf8(c.text), c.caseSensitive, logRows);
            EXPECT_EQ(result.rows, QString::fromUtf8(c.rows)) << c.content.toStdString() << " rows limit " << logRows;
            EXPECT_EQ(result.rowCount, QString::fromUtf8(c.rows).count(QStringLiteral("\r\n")));
            EXPECT_EQ(result.matchCount, c.matches) << c.content.toStdString();
            EXPECT_TRUE(result.error.isEmpty());
        }
    }
}

TEST_F(LogFileSearchTest, ARowAcrossABlockBoundaryIsFoundWhole)
{
    const qint64 block = 4 * 1024 * 1024;
    QByteArray filler;
    while (filler.size() < block - 200)
        filler += QByteArray(99, 'x') + '\n';
    filler += QByteArray(block - 3 - filler.size() - 1, 'y') + '\n';
    const QString path = write(filler + "HIT spans the boundary\nafter\n");
    for (const qint32 logRows : {0, 100000}) {
        const LogSearchResult result = search(path, QStringLiteral("hit"), false, logRows);
        EXPECT_EQ(result.rows, QStringLiteral("HIT spans the boundary\r\n")) << logRows;
    }
}

TEST_F(LogFileSearchTest, LimitsStopTheSearchWhereTheySay)
{
    QByteArray rows;
    for (int i = 1; i <= 3000; ++i)
        rows += "row " + QByteArray::number(i) + " hit\n\n";
    const QString path = write(rows);

    EXPECT_EQ(search(path, QStringLiteral("hit"), false, 0, 1000).rowCount, 1000);
    const LogSearchResult tenRows = search(path, QStringLiteral("hit"), false, 10);
    EXPECT_EQ(tenRows.rowCount, 10) << "blank lines are no rows";
    EXPECT_TRUE(tenRows.rows.endsWith(QStringLiteral("row 10 hit\r\n")));

    LogSearchRequest tail;
    tail.fileName = path;
    tail.text = QStringLiteral("hit");
    tail.bytesLimit = 30; // "row 2999 hit\n\nrow 3000 hit\n\n" is 28 bytes: the start falls into row 2998
    tail.fromEnd = true;
    EXPECT_EQ(searchLogFile(tail, noStop).rows, QStringLiteral("row 2999 hit\r\nrow 3000 hit\r\n"));
    tail.fromEnd = false;
    EXPECT_EQ(searchLogFile(tail, noStop).rowCount, 3000) << "a block is read whole before the size limit counts";

    const std::atomic_bool stopped = true;
    LogSearchRequest request;
    request.fileName = path;
    request.text = QStringLiteral("hit");
    EXPECT_EQ(searchLogFile(request, stopped).rowCount, 0);
    request.fileName = folder.filePath(QStringLiteral("missing.log"));
    EXPECT_FALSE(searchLogFile(request, noStop).error.isEmpty());
}

} // namespace
